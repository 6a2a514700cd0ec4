// Under a German locale the program speaks German: the texts are read back from the widgets
// the window builds and from the program's --help, with the catalogues the build made.
#include "close_question.hpp"
#include "ui/adw_compat.hpp"
#include "ui/preferences_dialog/preferences_dialog.hpp"
#include "ui/tab_manager/close_confirmation.hpp"
#include "widget_search.hpp"
#include "window_fixture.hpp"

#include <clocale>
#include <gmock/gmock.h>
#include <libintl.h>
#include <string>
#include <vector>

namespace ombrix::test {
namespace {

using ::testing::IsSupersetOf;

class TranslationsTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_STREQ(g_getenv("LC_ALL"), "de_DE.UTF-8");
        ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << "the locale de_DE.UTF-8 is not installed";
        bindtextdomain(GETTEXT_PACKAGE, OMBRIX_BUILD_DIR "/po");
        bind_textdomain_codeset(GETTEXT_PACKAGE, "UTF-8");
        textdomain(GETTEXT_PACKAGE);
    }

    static std::vector<std::string> texts_of(GtkWidget* root,
                                             const std::function<std::string(GtkWidget*)>& read) {
        std::vector<std::string> texts;
        for (GtkWidget* widget : find_widgets(root, [](GtkWidget*) { return true; })) {
            if (std::string text = read(widget); !text.empty()) {
                texts.push_back(text);
            }
        }
        return texts;
    }

    static std::string label_text(GtkWidget* widget) {
        return GTK_IS_LABEL(widget) ? gtk_label_get_text(GTK_LABEL(widget)) : "";
    }

    static std::string tooltip(GtkWidget* widget) {
        const char* text = gtk_widget_get_tooltip_text(widget);
        return text != nullptr ? text : "";
    }
};

TEST_F(TranslationsTest, PreferencesAreGerman) {
    open_window();
    GtkWidget* preferences =
        ui::open_preferences_dialog(window(), store_, *catalogue_, window_->shortcuts);
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(preferences); }));
    std::vector<std::string> titles;
    for (GtkWidget* widget : find_widgets(preferences, [](GtkWidget* w) {
             return ADW_IS_PREFERENCES_ROW(w) || ADW_IS_PREFERENCES_GROUP(w) ||
                    ADW_IS_PREFERENCES_PAGE(w);
         })) {
        const char* title = ADW_IS_PREFERENCES_ROW(widget)
                                ? adw_preferences_row_get_title(ADW_PREFERENCES_ROW(widget))
                            : ADW_IS_PREFERENCES_GROUP(widget)
                                ? adw_preferences_group_get_title(ADW_PREFERENCES_GROUP(widget))
                                : adw_preferences_page_get_title(ADW_PREFERENCES_PAGE(widget));
        titles.emplace_back(title != nullptr ? title : "");
    }
    EXPECT_THAT(titles, IsSupersetOf({"Erscheinungsbild", "Thema", "Farbthema", "Schrift",
                                      "Beim Auswählen kopieren"}));
    EXPECT_THAT(titles, ::testing::Not(::testing::Contains("Color Theme")));
#if !ADW_CHECK_VERSION(1, 5, 0)
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(preferences)), "Einstellungen");
#endif
    ui::compat::preferences_close(preferences);
    pump_pending();
}

TEST_F(TranslationsTest, CloseQuestionAndWindowAreGerman) {
    open_window();
    ui::ask_before_closing(GTK_WIDGET(window()), ui::Closing::tab, 1, [](bool) {});
    GtkWidget* question = wait_for_question();
    ASSERT_NE(question, nullptr);
    EXPECT_STREQ(QUESTION(get_heading, question), "Terminal schließen?");
    EXPECT_STREQ(QUESTION(get_body, question),
                 "Ein Prozess läuft noch. Wenn Sie diesen Reiter schließen, wird er beendet.");
    EXPECT_STREQ(QUESTION(get_response_label, question, "cancel"), "Abbrechen");
    EXPECT_STREQ(QUESTION(get_response_label, question, "close"), "Schließen");
    dismiss_question(question);
    pump_pending();

    // The header's tooltips name the keys as the German keyboard labels them.
    EXPECT_THAT(texts_of(widget(window_->header_bar), tooltip),
                IsSupersetOf({"Suchen (Strg+Umschalt+F)", "Einstellungen"}));
    tabs().split_vertical();
    ASSERT_TRUE(wait_for_shells());
    EXPECT_THAT(texts_of(GTK_WIDGET(window()), label_text),
                IsSupersetOf({"SITZUNGEN", "TEILFENSTER"}));
}

TEST_F(TranslationsTest, HelpIsGerman) {
    gchar* output = nullptr;
    gint status = -1;
    const char* argv[] = {OMBRIX_BINARY, "--help", nullptr};
    ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr,
                             nullptr, &output, nullptr, &status, nullptr));
    const std::string help = output != nullptr ? output : "";
    g_free(output);
    EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr));
    EXPECT_THAT(help, ::testing::HasSubstr("\nAufruf: ombrix [OPTIONEN]\n"));
    EXPECT_THAT(help, ::testing::HasSubstr("\nOptionen:\n"));
    EXPECT_THAT(help, ::testing::HasSubstr("  -h, --help                     "));
}

} // namespace
} // namespace ombrix::test
