#pragma once

#include "gui_fixture.hpp"
#include "widget_search.hpp"

#include <adwaita.h>
#include <string_view>
#include <vector>

namespace ombrix::test {

// The close question is a window of its own on older libadwaita and a dialog inside the
// window that asked on newer ones; these read it the same way on both.
#if ADW_CHECK_VERSION(1, 5, 0)
#define QUESTION(getter, widget, ...)                                                              \
    adw_alert_dialog_##getter(ADW_ALERT_DIALOG(widget) __VA_OPT__(, ) __VA_ARGS__)
#else
#define QUESTION(getter, widget, ...)                                                              \
    adw_message_dialog_##getter(ADW_MESSAGE_DIALOG(widget) __VA_OPT__(, ) __VA_ARGS__)
#endif

// The close questions currently shown: windows of their own on older libadwaita; inside a
// window on newer ones, where only the topmost dialog is visible, so at most one per window.
inline std::vector<GtkWidget*> shown_questions() {
    std::vector<GtkWidget*> questions;
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        auto* window = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
        g_object_unref(window);
#if ADW_CHECK_VERSION(1, 5, 0)
        if (ADW_IS_APPLICATION_WINDOW(window)) {
            AdwDialog* dialog =
                adw_application_window_get_visible_dialog(ADW_APPLICATION_WINDOW(window));
            if (dialog != nullptr && ADW_IS_ALERT_DIALOG(dialog)) {
                questions.push_back(GTK_WIDGET(dialog));
            }
        }
#else
        if (ADW_IS_MESSAGE_DIALOG(window) && gtk_widget_get_visible(window)) {
            questions.push_back(window);
        }
#endif
    }
    return questions;
}

// The close question currently shown, if any.
inline GtkWidget* open_question() {
    auto questions = shown_questions();
    return questions.empty() ? nullptr : questions.front();
}

// The window the question belongs to.
inline GtkWindow* question_parent(GtkWidget* question) {
#if ADW_CHECK_VERSION(1, 5, 0)
    return GTK_WINDOW(gtk_widget_get_root(question));
#else
    return gtk_window_get_transient_for(GTK_WINDOW(question));
#endif
}

// The box the question is read in: the dialog's own window's content on older libadwaita, the
// sheet of the dialog inside the window on newer ones.
inline GtkWidget* question_box(GtkWidget* question) {
#if ADW_CHECK_VERSION(1, 5, 0)
    auto sheets = find_widgets(question, [](GtkWidget* widget) {
        return std::string_view(gtk_widget_get_css_name(widget)) == "sheet";
    });
    return sheets.empty() ? nullptr : sheets.front();
#else
    return gtk_window_get_child(GTK_WINDOW(question));
#endif
}

// Dismisses the question the way the window manager's close button or Escape does.
inline void dismiss_question(GtkWidget* question) {
#if ADW_CHECK_VERSION(1, 5, 0)
    adw_dialog_close(ADW_DIALOG(question));
#else
    gtk_window_close(GTK_WINDOW(question));
#endif
}

// Waits for the close question to appear; null if it does not.
inline GtkWidget* wait_for_question() {
    GtkWidget* question = nullptr;
    pump_until([&] { return (question = open_question()) != nullptr; });
    return question;
}

} // namespace ombrix::test
