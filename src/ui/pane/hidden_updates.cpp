/*
 * On terminal libraries before 0.76, unrealizes a terminal shortly after it is unmapped, if it is
 * still hidden then, so that library's update timer stops for it; from 0.76 on this does nothing.
 */
#include "ui/pane/hidden_updates.hpp"

#include "util/gobject_ptr.hpp"
#include "util/signal.hpp"

namespace ombrix::ui {

void release_updates_when_hidden(VteTerminal* terminal) {
#if VTE_CHECK_VERSION(0, 76, 0)
    (void)terminal;
#else
    connect<void(GtkWidget*)>(terminal, "unmap", [](GtkWidget* widget) {
        // After the unmap has finished, and only if the terminal is still hidden then.
        g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            +[](gpointer data) -> gboolean {
                // The idle source owns this heap weak pointer and its destroy notify frees it
                // after the one run, so each unmap costs one short-lived allocation.
                auto* weak = static_cast<GWeakPtr<GtkWidget>*>(data);
                // If the terminal was destroyed, mapped again, never realized or taken out of its
                // window before the idle ran, it is left alone.
                if (auto hidden = weak->get(); hidden && !gtk_widget_get_mapped(hidden.get()) &&
                                               gtk_widget_get_realized(hidden.get()) &&
                                               gtk_widget_get_native(hidden.get()) != nullptr) {
                    gtk_widget_unrealize(hidden.get());
                }
                return G_SOURCE_REMOVE;
            },
            new GWeakPtr<GtkWidget>(widget),
            [](gpointer data) { delete static_cast<GWeakPtr<GtkWidget>*>(data); });
    });
#endif
}

} // namespace ombrix::ui
