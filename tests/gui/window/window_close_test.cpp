// Closing the window the way a user does, through the window manager (its close key), while
// programs run in some of its tabs: one question for the whole window.
#include "close_question.hpp"
#include "ui/adw_compat.hpp"
#include "window_fixture.hpp"
#include "window_manager.hpp"
#include "x11_input.hpp"
#include "x11_window.hpp"

#include <string>

namespace ombrix::test {
namespace {

class WindowCloseTest : public WindowTest {
protected:
    static void SetUpTestSuite() { TestWindowManager::start(); }
    static void TearDownTestSuite() { TestWindowManager::stop(); }

    // Alt+F4 to the window manager, as the user presses it, once the window is its active one.
    void press_close_key() {
        ASSERT_TRUE(xdotool("windowactivate --sync " + x11_id(window()) + " key alt+F4"));
    }

    // The window has been closed: no longer one of the process's windows. The test then
    // lets go of it too.
    bool closed() {
        if (!window_ || !window_->window.get()) {
            return true;
        }
        GListModel* toplevels = gtk_window_get_toplevels();
        for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
            GObjectPtr<GObject> item = adopt(G_OBJECT(g_list_model_get_item(toplevels, i)));
            if (item.get() == G_OBJECT(window())) {
                return false;
            }
        }
        window_.reset();
        return true;
    }
};

TEST_F(WindowCloseTest, BusyTabsAskOnceForTheWindowUnlessSwitchedOff) {
    open_window();
    auto busy = focused();
    type(busy, "sleep 100\n");
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    ASSERT_TRUE(wait_for_child_program(busy));

    press_close_key();
    GtkWidget* question = wait_for_question();
    ASSERT_NE(question, nullptr) << "closing the window asks first";
    EXPECT_STREQ(QUESTION(get_heading, question), "Close Terminal?");
    EXPECT_STREQ(QUESTION(get_body, question),
                 "A process is still running in 1 tab. Closing this window will terminate it.");
    EXPECT_STREQ(QUESTION(get_default_response, question), "cancel");
    EXPECT_EQ(QUESTION(get_response_appearance, question, "close"), ADW_RESPONSE_DESTRUCTIVE);
    EXPECT_EQ(question_parent(question), window());

    // A second close request while asking adds no second question.
    // The close handler answers at once; anything it had started would be shown by now.
    gtk_window_close(window());
    pump_pending();
    EXPECT_EQ(shown_questions(), std::vector<GtkWidget*>{question});

    ui::compat::respond_to_alert(question, "cancel");
    ASSERT_TRUE(pump_until([] { return open_question() == nullptr; }));
    // A close after the answer would come from the main loop's next idle turn.
    pump_pending();
    EXPECT_FALSE(closed());
    EXPECT_EQ(page_count(), 2);
    EXPECT_TRUE(runs_sleep(busy->child_pid())) << "the program still runs";

    // Two busy tabs; "Close" closes the window and ends every shell.
    auto second = focused();
    type(second, "sleep 100\n");
    ASSERT_TRUE(wait_for_child_program(second));
    std::vector<pid_t> shells{static_cast<pid_t>(busy->child_pid()),
                              static_cast<pid_t>(second->child_pid())};
    busy.reset();
    second.reset();
    press_close_key();
    question = wait_for_question();
    ASSERT_NE(question, nullptr);
    EXPECT_STREQ(QUESTION(get_body, question),
                 "Processes are still running in 2 tabs. Closing this window will terminate them.");
    ui::compat::respond_to_alert(question, "close");
    ASSERT_TRUE(pump_until([&] { return closed(); }));
    EXPECT_TRUE(pump_until([&] { return all_ended(shells); }, 20000));

    // Switched off, a busy window closes at once.
    configure([](config::Config& c) { c.general.confirm_on_close = false; });
    open_window();
    type(focused(), "sleep 100\n");
    ASSERT_TRUE(wait_for_child_program(focused()));
    press_close_key();
    EXPECT_TRUE(pump_until([&] { return closed(); }));
    EXPECT_EQ(open_question(), nullptr);
}

} // namespace
} // namespace ombrix::test
