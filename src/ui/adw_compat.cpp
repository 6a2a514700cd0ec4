// The one file allowed newer toolkit API, each use behind a version check: the maximum
// version pins are lifted before any toolkit header.
#undef GDK_VERSION_MAX_ALLOWED
#undef ADW_VERSION_MAX_ALLOWED

#include "ui/adw_compat.hpp"

#include "ui/accessible_name.hpp"
#include "util/gobject_ptr.hpp"
#include "util/signal.hpp"
#include "util/translation.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace ombrix::ui::compat {

// On GTK 4.12 and later the string loader reads a NUL-terminated C string, and a string_view need
// not end in one, so the text is copied first. The older data loader takes a pointer and an
// explicit length, so it reads the view directly.
void css_provider_load(GtkCssProvider* provider, std::string_view css) {
#if GTK_CHECK_VERSION(4, 12, 0)
    std::string text(css);
    gtk_css_provider_load_from_string(provider, text.c_str());
#else
    gtk_css_provider_load_from_data(provider, css.data(), static_cast<gssize>(css.size()));
#endif
}

namespace {

// Reports a failed launch on standard error. It stays silent for a null error and for a cancelled
// launch, because cancelling is the user's own choice and not a failure.
void say_not_opened(GError* error) {
    if (error != nullptr && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        std::fprintf(stderr, "%s\n",
                     util::format(_("Could not open the link: %s"), error->message).c_str());
        std::fflush(stderr);
    }
}

} // namespace

// The parent is the toplevel holding `from`, so the launch can attach to that window. A null
// widget, or a root that is not a window, gives no parent. Completion is asynchronous, and any
// error is handled in the callback.
void launch_uri(GtkWidget* from, const std::string& uri) {
    GtkRoot* root = from != nullptr ? gtk_widget_get_root(from) : nullptr;
    GtkWindow* parent = root != nullptr && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
#if GTK_CHECK_VERSION(4, 10, 0)
    // The launcher holds itself until the call completes.
    auto launcher = adopt(gtk_uri_launcher_new(uri.c_str()));
    // The callback captures nothing, so it converts to a plain GAsyncReadyCallback; no user data
    // is passed.
    gtk_uri_launcher_launch(
        launcher.get(), parent, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer) {
            GError* error = nullptr;
            if (!gtk_uri_launcher_launch_finish(GTK_URI_LAUNCHER(source), result, &error)) {
                say_not_opened(error);
                // Frees the error and nulls the pointer, so nothing leaks on the failure path.
                g_clear_error(&error);
            }
        },
        nullptr);
#else
    // This is the same flow for GTK before 4.10. The source handed to the callback is the parent
    // window, and GDK_CURRENT_TIME stands in for a real event timestamp.
    gtk_show_uri_full(
        parent, uri.c_str(), GDK_CURRENT_TIME, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer) {
            GError* error = nullptr;
            if (!gtk_show_uri_full_finish(GTK_WINDOW(source), result, &error)) {
                say_not_opened(error);
                g_clear_error(&error);
            }
        },
        nullptr);
#endif
}

#if ADW_CHECK_VERSION(1, 4, 0)

GtkWidget* split_view_new() {
    return adw_overlay_split_view_new();
}
void split_view_set_sidebar(GtkWidget* view, GtkWidget* sidebar) {
    adw_overlay_split_view_set_sidebar(ADW_OVERLAY_SPLIT_VIEW(view), sidebar);
}
void split_view_set_content(GtkWidget* view, GtkWidget* content) {
    adw_overlay_split_view_set_content(ADW_OVERLAY_SPLIT_VIEW(view), content);
}
void split_view_set_show_sidebar(GtkWidget* view, bool shown) {
    adw_overlay_split_view_set_show_sidebar(ADW_OVERLAY_SPLIT_VIEW(view), shown);
}
bool split_view_get_show_sidebar(GtkWidget* view) {
    return adw_overlay_split_view_get_show_sidebar(ADW_OVERLAY_SPLIT_VIEW(view));
}
// The two limits are separate properties of the split view, set one after the other.
void split_view_set_sidebar_width_limits(GtkWidget* view, double min_width, double max_width) {
    adw_overlay_split_view_set_min_sidebar_width(ADW_OVERLAY_SPLIT_VIEW(view), min_width);
    adw_overlay_split_view_set_max_sidebar_width(ADW_OVERLAY_SPLIT_VIEW(view), max_width);
}

#else

// AdwFlap that never folds behaves like a split view that is not collapsed: the sidebar
// sits beside the content and slides in and out.
GtkWidget* split_view_new() {
    GtkWidget* flap = adw_flap_new();
    // With folding disabled, the sidebar never becomes an overlay, whatever the window width.
    adw_flap_set_fold_policy(ADW_FLAP(flap), ADW_FLAP_FOLD_POLICY_NEVER);
    // Locked means folding changes never alter the reveal state on their own, so only
    // split_view_set_show_sidebar shows or hides the sidebar.
    adw_flap_set_locked(ADW_FLAP(flap), TRUE);
    // Swipe gestures are disabled in both directions, so touch input cannot change the state
    // behind the caller's back.
    adw_flap_set_swipe_to_open(ADW_FLAP(flap), FALSE);
    adw_flap_set_swipe_to_close(ADW_FLAP(flap), FALSE);
    // Expands in both directions so the view fills the space its parent gives it.
    gtk_widget_set_hexpand(flap, TRUE);
    gtk_widget_set_vexpand(flap, TRUE);
    return flap;
}
void split_view_set_sidebar(GtkWidget* view, GtkWidget* sidebar) {
    // AdwFlap gives the flap its child's requested width: hold that within the limits.
    int min_width = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), "ombrix-min-sidebar-width"));
    int max_width = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), "ombrix-max-sidebar-width"));
    // A max of 0 means no limits were stored (missing data reads as 0), and the sidebar is left as
    // it is. Limits stored after the sidebar is set reach it only when it is set again. Example
    // with limits 200..400: an unset request of -1 becomes 200, and a request of 500 becomes 400.
    if (sidebar != nullptr && max_width > 0) {
        int width = -1;
        int height = -1;
        gtk_widget_get_size_request(sidebar, &width, &height);
        gtk_widget_set_size_request(sidebar, std::clamp(width, min_width, max_width), height);
        // Without hexpand off, the sidebar could grow past the clamped width.
        gtk_widget_set_hexpand(sidebar, FALSE);
    }
    adw_flap_set_flap(ADW_FLAP(view), sidebar);
}
void split_view_set_content(GtkWidget* view, GtkWidget* content) {
    adw_flap_set_content(ADW_FLAP(view), content);
}
void split_view_set_show_sidebar(GtkWidget* view, bool shown) {
    adw_flap_set_reveal_flap(ADW_FLAP(view), shown);
}
bool split_view_get_show_sidebar(GtkWidget* view) {
    return adw_flap_get_reveal_flap(ADW_FLAP(view));
}
void split_view_set_sidebar_width_limits(GtkWidget* view, double min_width, double max_width) {
    // Applied to the sidebar when it is set (split_view_set_sidebar).
    g_object_set_data(G_OBJECT(view), "ombrix-min-sidebar-width",
                      GINT_TO_POINTER(static_cast<int>(min_width)));
    g_object_set_data(G_OBJECT(view), "ombrix-max-sidebar-width",
                      GINT_TO_POINTER(static_cast<int>(max_width)));
}

#endif

namespace {

// Makes sure on_response runs at most once, even if "response" fires again. The signal handler
// holds it through a shared_ptr, so it lives as long as that handler.
struct AlertCallback {
    std::function<void(const std::string&)> on_response;
    bool answered = false;
    void answer(const std::string& response) {
        if (answered) {
            return;
        }
        answered = true;
        on_response(response);
    }
};

// The button among widget's descendants that shows label.
GtkWidget* button_labelled(GtkWidget* widget, std::string_view label) {
    // Searches depth-first, checking each widget before its children and the children in order, so
    // the first match in tree order wins. The label is compared by its text content. Returns null
    // when no button matches.
    if (GTK_IS_BUTTON(widget)) {
        const char* text = gtk_button_get_label(GTK_BUTTON(widget));
        if (text != nullptr && label == text) {
            return widget;
        }
    }
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
        if (GtkWidget* found = button_labelled(child, label)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

namespace {
// The object-data key under which on_close_request_during_alert stores the window's handler.
constexpr const char* close_during_alert_key = "ombrix-close-during-alert";

// A dialog that is a window of its own gives the keyboard back to the window it came from as it
// goes. Window managers do that themselves; without one the keyboard would stay with no window.
[[maybe_unused]] void return_to_parent_when_gone(GtkWindow* dialog, GtkWindow* parent) {
    // With no parent there is no window to hand the keyboard back to.
    if (parent == nullptr) {
        return;
    }
    // A weak pointer keeps the dialog from holding the parent alive. The window is presented again
    // only if it still exists, is visible and is not being destroyed.
    connect<void(GtkWidget*)>(dialog, "unmap",
                              [weak_parent = GWeakPtr<GtkWindow>(parent)](GtkWidget*) {
                                  auto shown = weak_parent.get();
                                  if (shown && gtk_widget_get_visible(GTK_WIDGET(shown.get())) &&
                                      !gtk_widget_in_destruction(GTK_WIDGET(shown.get()))) {
                                      gtk_window_present(shown.get());
                                  }
                              });
}
} // namespace

void on_close_request_during_alert(GtkWindow* window, std::function<void()> handler) {
    // The handler lives on the heap and belongs to the window's object data. The destroy notify
    // deletes it when the window is finalized. A second call with the same key frees the first
    // handler, which is what keeps it to one handler per window.
    g_object_set_data_full(G_OBJECT(window), close_during_alert_key,
                           new std::function<void()>(std::move(handler)),
                           [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

#if ADW_CHECK_VERSION(1, 5, 0)

// Responses are added in the order of details.responses, and destructive ones get the destructive
// style. Enter picks the default response and Escape or dismissal picks the close response.
GtkWidget* present_alert(GtkWindow* parent, const AlertDetails& details,
                         std::function<void(const std::string&)> on_response) {
    AdwDialog* dialog = adw_alert_dialog_new(details.heading.c_str(), details.body.c_str());
    auto* alert = ADW_ALERT_DIALOG(dialog);
    for (const auto& response : details.responses) {
        adw_alert_dialog_add_response(alert, response.id.c_str(), response.label.c_str());
        if (response.destructive) {
            adw_alert_dialog_set_response_appearance(alert, response.id.c_str(),
                                                     ADW_RESPONSE_DESTRUCTIVE);
        }
    }
    adw_alert_dialog_set_default_response(alert, details.default_response.c_str());
    adw_alert_dialog_set_close_response(alert, details.close_response.c_str());
    // The signal rather than adw_alert_dialog_choose: choose's answer may come an idle later,
    // after the dialog has gone, so a close request made just then would still find the
    // question pending. The signal comes at once, for a button and for dismissal alike.
    connect<void(AdwAlertDialog*, const char*)>(
        dialog, "response",
        [callback = std::make_shared<AlertCallback>(AlertCallback{std::move(on_response)})](
            AdwAlertDialog*, const char* id) { callback->answer(id ? id : ""); });
    // Inside the window, any close request to the window would dismiss the question
    // (libadwaita hands it to the open dialog); as a window of its own on older libadwaita the
    // question stays while the window behind it is asked to close. Kept that way: only such a
    // request is refused, Escape and the buttons close the dialog as usual.
    adw_dialog_set_can_close(dialog, FALSE);
    // Because can-close is off, every close attempt comes here. If the parent window is, at this
    // moment, in the middle of emitting "close-request", the attempt came from closing the window.
    // In that case the stored handler runs and the alert stays open. Any other attempt closes the
    // dialog.
    connect<void(AdwDialog*)>(
        dialog, "close-attempt", [weak_parent = GWeakPtr<GtkWindow>(parent)](AdwDialog* closing) {
            auto window = weak_parent.get();
            const GSignalInvocationHint* hint =
                window ? g_signal_get_invocation_hint(window.get()) : nullptr;
            if (hint != nullptr &&
                hint->signal_id == g_signal_lookup("close-request", GTK_TYPE_WINDOW)) {
                if (auto* handler = static_cast<std::function<void()>*>(
                        g_object_get_data(G_OBJECT(window.get()), close_during_alert_key))) {
                    (*handler)();
                }
                return;
            }
            adw_dialog_force_close(closing);
        });
    // A null parent presents the dialog without a host widget.
    adw_dialog_present(dialog, parent ? GTK_WIDGET(parent) : nullptr);
    return GTK_WIDGET(dialog);
}

// Looks only at the dialog the window currently shows, and only an alert dialog counts. Windows
// that are neither libadwaita application windows nor libadwaita windows always answer false.
bool has_open_alert(GtkWindow* window) {
    AdwDialog* visible = nullptr;
    if (ADW_IS_APPLICATION_WINDOW(window)) {
        visible = adw_application_window_get_visible_dialog(ADW_APPLICATION_WINDOW(window));
    } else if (ADW_IS_WINDOW(window)) {
        visible = adw_window_get_visible_dialog(ADW_WINDOW(window));
    }
    return visible != nullptr && ADW_IS_ALERT_DIALOG(visible);
}

namespace {
// Returns null for an id the alert does not have. respond_to_alert then finds no button and does
// nothing.
const char* response_label(GtkWidget* alert, const std::string& response) {
    auto* dialog = ADW_ALERT_DIALOG(alert);
    return adw_alert_dialog_has_response(dialog, response.c_str())
               ? adw_alert_dialog_get_response_label(dialog, response.c_str())
               : nullptr;
}
} // namespace

#else

// On this path the alert is a window of its own, transient for parent.
GtkWidget* present_alert(GtkWindow* parent, const AlertDetails& details,
                         std::function<void(const std::string&)> on_response) {
    GtkWidget* dialog =
        adw_message_dialog_new(parent, details.heading.c_str(), details.body.c_str());
    auto* message = ADW_MESSAGE_DIALOG(dialog);
    for (const auto& response : details.responses) {
        adw_message_dialog_add_response(message, response.id.c_str(), response.label.c_str());
        if (response.destructive) {
            adw_message_dialog_set_response_appearance(message, response.id.c_str(),
                                                       ADW_RESPONSE_DESTRUCTIVE);
        }
    }
    adw_message_dialog_set_default_response(message, details.default_response.c_str());
    adw_message_dialog_set_close_response(message, details.close_response.c_str());
    // Modal and destroy-with-parent apply only when a parent exists. A parentless dialog is a
    // free-standing window.
    if (parent) {
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        // Closing the window must not wait for the answer (nor keep the dialog's references).
        gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    }
    // The "response" signal exists since libadwaita 1.2; the dialog closes itself after it.
    connect<void(AdwMessageDialog*, const char*)>(
        dialog, "response",
        [callback = std::make_shared<AlertCallback>(AlertCallback{std::move(on_response)})](
            AdwMessageDialog*, const char* id) { callback->answer(id ? id : ""); });
    // The unmap hook is connected before the window is presented, so its first unmap is always
    // seen.
    return_to_parent_when_gone(GTK_WINDOW(dialog), parent);
    gtk_window_present(GTK_WINDOW(dialog));
    return dialog;
}

// Scans every toplevel. Any visible message dialog that is transient for the window counts,
// including ones not made by present_alert.
bool has_open_alert(GtkWindow* window) {
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        // g_list_model_get_item returns a new reference. Adopting it releases the reference at the
        // end of each iteration.
        GObjectPtr<GObject> item = adopt(G_OBJECT(g_list_model_get_item(toplevels, i)));
        auto* toplevel = GTK_WINDOW(item.get());
        if (ADW_IS_MESSAGE_DIALOG(toplevel) && gtk_widget_get_visible(GTK_WIDGET(toplevel)) &&
            gtk_window_get_transient_for(toplevel) == window) {
            return true;
        }
    }
    return false;
}

namespace {
const char* response_label(GtkWidget* alert, const std::string& response) {
    auto* dialog = ADW_MESSAGE_DIALOG(alert);
    return adw_message_dialog_has_response(dialog, response.c_str())
               ? adw_message_dialog_get_response_label(dialog, response.c_str())
               : nullptr;
}
} // namespace

#endif

// The button is found by its visible label, so if two buttons share that text, the first in tree
// order is clicked. A response the alert does not have does nothing.
void respond_to_alert(GtkWidget* alert, const std::string& response) {
    // The response's own button, clicked: the dialog answers and closes itself exactly as
    // it does for the user.
    const char* label = response_label(alert, response);
    if (GtkWidget* button = label ? button_labelled(alert, label) : nullptr) {
        g_signal_emit_by_name(button, "clicked");
    }
}

#if ADW_CHECK_VERSION(1, 5, 0)

// The dialog comes floating, and the parent takes it when it is presented.
GtkWidget* preferences_new(const char* title) {
    AdwDialog* dialog = adw_preferences_dialog_new();
    adw_dialog_set_title(dialog, title);
    return GTK_WIDGET(dialog);
}

void preferences_add_page(GtkWidget* preferences, AdwPreferencesPage* page) {
    adw_preferences_dialog_add(ADW_PREFERENCES_DIALOG(preferences), page);
}

void preferences_present(GtkWidget* preferences, GtkWindow* parent) {
    adw_dialog_present(ADW_DIALOG(preferences), parent ? GTK_WIDGET(parent) : nullptr);
}

// This follows the same path as the user's close: if can-close is off, close-attempt is emitted
// instead of the dialog closing.
void preferences_close(GtkWidget* preferences) {
    adw_dialog_close(ADW_DIALOG(preferences));
}

#else

// Before libadwaita 1.5 the preferences are a toplevel window, titled through the window title.
GtkWidget* preferences_new(const char* title) {
    GtkWidget* window = adw_preferences_window_new();
    gtk_window_set_title(GTK_WINDOW(window), title);
    return window;
}

void preferences_add_page(GtkWidget* preferences, AdwPreferencesPage* page) {
    adw_preferences_window_add(ADW_PREFERENCES_WINDOW(preferences), page);
}

void preferences_present(GtkWidget* preferences, GtkWindow* parent) {
    if (parent != nullptr) {
        // Like a dialog inside the window: above it, blocking it, and gone with it.
        gtk_window_set_transient_for(GTK_WINDOW(preferences), parent);
        gtk_window_set_modal(GTK_WINDOW(preferences), TRUE);
        gtk_window_set_destroy_with_parent(GTK_WINDOW(preferences), TRUE);
    }
    // Hooked before presenting, and it does nothing when parent is null.
    return_to_parent_when_gone(GTK_WINDOW(preferences), parent);
    gtk_window_present(GTK_WINDOW(preferences));
}

void preferences_close(GtkWidget* preferences) {
    // This emits "close-request" just as the title bar's close button does, so the same handlers
    // run.
    gtk_window_close(GTK_WINDOW(preferences));
}

#endif

#if ADW_CHECK_VERSION(1, 4, 0)

GtkWidget* spin_row_new(const char* title, GtkAdjustment* adjustment, double climb_rate,
                        guint digits) {
    GtkWidget* row = adw_spin_row_new(adjustment, climb_rate, digits);
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), title);
    return row;
}

// Any widget other than a spin row gives null instead of a bad cast.
GtkAdjustment* spin_row_get_adjustment(GtkWidget* row) {
    return ADW_IS_SPIN_ROW(row) ? adw_spin_row_get_adjustment(ADW_SPIN_ROW(row)) : nullptr;
}

double spin_row_get_climb_rate(GtkWidget* row) {
    return adw_spin_row_get_climb_rate(ADW_SPIN_ROW(row));
}

guint spin_row_get_digits(GtkWidget* row) {
    return adw_spin_row_get_digits(ADW_SPIN_ROW(row));
}

GtkWidget* switch_row_new(const char* title) {
    GtkWidget* row = adw_switch_row_new();
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), title);
    return row;
}

// On this path the switch row is itself the object with the "active" property.
GObject* switch_row_state(GtkWidget* row) {
    return ADW_IS_SWITCH_ROW(row) ? G_OBJECT(row) : nullptr;
}

#else

namespace {

// The suffix widget that carries a stand-in row's value.
constexpr const char* spin_button_key = "ombrix-spin-button";
constexpr const char* switch_key = "ombrix-switch";

GtkSpinButton* spin_button_of(GtkWidget* row) {
    return static_cast<GtkSpinButton*>(g_object_get_data(G_OBJECT(row), spin_button_key));
}

// The key records which control the row holds. spin_button_of and switch_row_state look the
// control up by that key, so a row made with one key answers null to a lookup by the other.
GtkWidget* action_row_with_suffix(const char* title, GtkWidget* suffix, const char* key) {
    GtkWidget* row = adw_action_row_new();
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), title);
    // Centered vertically, so the control does not stretch to the row's full height.
    gtk_widget_set_valign(suffix, GTK_ALIGN_CENTER);
    // The newer rows are themselves the control and named by their title; here the suffix is.
    set_accessible_name(suffix, title);
    adw_action_row_add_suffix(ADW_ACTION_ROW(row), suffix);
    // The row owns the suffix, so a plain pointer is valid for the row's lifetime.
    g_object_set_data(G_OBJECT(row), key, suffix);
    return row;
}

} // namespace

GtkWidget* spin_row_new(const char* title, GtkAdjustment* adjustment, double climb_rate,
                        guint digits) {
    // The spin button, not the row, holds the adjustment, climb rate and digits, and the getters
    // below read them back from it.
    return action_row_with_suffix(title, gtk_spin_button_new(adjustment, climb_rate, digits),
                                  spin_button_key);
}

GtkAdjustment* spin_row_get_adjustment(GtkWidget* row) {
    GtkSpinButton* spin = spin_button_of(row);
    return spin ? gtk_spin_button_get_adjustment(spin) : nullptr;
}

double spin_row_get_climb_rate(GtkWidget* row) {
    return gtk_spin_button_get_climb_rate(spin_button_of(row));
}

guint spin_row_get_digits(GtkWidget* row) {
    return gtk_spin_button_get_digits(spin_button_of(row));
}

GtkWidget* switch_row_new(const char* title) {
    GtkWidget* toggle = gtk_switch_new();
    GtkWidget* row = action_row_with_suffix(title, toggle, switch_key);
    // A click anywhere on the row flips the switch, as on the newer switch row.
    adw_action_row_set_activatable_widget(ADW_ACTION_ROW(row), toggle);
    return row;
}

GObject* switch_row_state(GtkWidget* row) {
    return static_cast<GObject*>(g_object_get_data(G_OBJECT(row), switch_key));
}

#endif

// Reads "active" on whatever object switch_row_state returns, so the same code serves both kinds
// of row. A widget that is not a switch row reads as false.
bool switch_row_get_active(GtkWidget* row) {
    gboolean active = FALSE;
    if (GObject* state = switch_row_state(row)) {
        g_object_get(state, "active", &active, nullptr);
    }
    return active;
}

// Writing "active" sends "notify::active" for listeners on the state object. A widget that is not
// a switch row is left untouched.
void switch_row_set_active(GtkWidget* row, bool active) {
    if (GObject* state = switch_row_state(row)) {
        g_object_set(state, "active", static_cast<gboolean>(active), nullptr);
    }
}

#if ADW_CHECK_VERSION(1, 3, 0)

// The banner is revealed at once. Its button only hides it, and nothing here reveals it again.
GtkWidget* banner_new(const char* title) {
    AdwBanner* banner = ADW_BANNER(adw_banner_new(title));
    adw_banner_set_button_label(banner, _("Dismiss"));
    adw_banner_set_revealed(banner, TRUE);
    connect<void(AdwBanner*)>(banner, "button-clicked",
                              [](AdwBanner* clicked) { adw_banner_set_revealed(clicked, FALSE); });
    return GTK_WIDGET(banner);
}
bool banner_shown(GtkWidget* banner) {
    return adw_banner_get_revealed(ADW_BANNER(banner));
}
std::string banner_title(GtkWidget* banner) {
    // The title, returned as a C string, is copied into the returned std::string.
    return adw_banner_get_title(ADW_BANNER(banner));
}

#else

// The label of the stand-in, found again by banner_title.
constexpr const char* banner_label_key = "ombrix-banner-label";

// A horizontal box stands in for the banner. The "ombrix-banner" class lets the stylesheet give it
// a banner's look.
GtkWidget* banner_new(const char* title) {
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_widget_add_css_class(row, "ombrix-banner");
    gtk_widget_set_margin_start(row, 12);
    gtk_widget_set_margin_end(row, 6);
    gtk_widget_set_margin_top(row, 3);
    gtk_widget_set_margin_bottom(row, 3);
    GtkWidget* label = gtk_label_new(title);
    gtk_label_set_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(label), 0.5F);
    // The label expands and wraps, which pushes the Dismiss button to the row's end and keeps long
    // titles inside the width.
    gtk_widget_set_hexpand(label, TRUE);
    GtkWidget* dismiss = gtk_button_new_with_label(_("Dismiss"));
    gtk_widget_set_valign(dismiss, GTK_ALIGN_CENTER);
    // Clicking Dismiss does not take keyboard focus from whatever held it.
    gtk_widget_set_focus_on_click(dismiss, FALSE);
    gtk_box_append(GTK_BOX(row), label);
    gtk_box_append(GTK_BOX(row), dismiss);
    // Stored so banner_title can find the label again without walking the box's children.
    g_object_set_data(G_OBJECT(row), banner_label_key, label);
    connect<void(GtkButton*)>(dismiss, "clicked",
                              [weak_row = GWeakPtr<GtkWidget>(row)](GtkButton*) {
                                  if (auto shown = weak_row.get()) {
                                      gtk_widget_set_visible(shown.get(), FALSE);
                                  }
                              });
    return row;
}
bool banner_shown(GtkWidget* banner) {
    return gtk_widget_get_visible(banner);
}
std::string banner_title(GtkWidget* banner) {
    auto* label = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(banner), banner_label_key));
    // A widget that carries no stored label gives an empty title.
    return label ? gtk_label_get_text(GTK_LABEL(label)) : "";
}

#endif

} // namespace ombrix::ui::compat
