#pragma once

#include <adwaita.h>
#include <functional>
#include <gtk/gtk.h>
#include <string>
#include <string_view>
#include <vector>

// The one place that knows which toolkit version is in use. Widgets newer than the oldest
// supported libadwaita/GTK are used when the headers provide them; otherwise the nearest
// older equivalent stands in with the same texts, classes and behaviour. The rest of the code
// calls only these functions.
namespace ombrix::ui::compat {

// Replaces the provider's whole content with the stylesheet text.
void css_provider_load(GtkCssProvider* provider, std::string_view css);

// --- Opening an address with the desktop (GtkUriLauncher, or gtk_show_uri_full before GTK
// 4.10): through the portal where one runs, the default application otherwise. A failure is
// said on standard error ("Could not open the link: ...").
void launch_uri(GtkWidget* from, const std::string& uri);

// --- Sidebar split view (AdwOverlaySplitView, or AdwFlap before libadwaita 1.4) ---
GtkWidget* split_view_new();
void split_view_set_sidebar(GtkWidget* split_view, GtkWidget* sidebar);
void split_view_set_content(GtkWidget* split_view, GtkWidget* content);
void split_view_set_show_sidebar(GtkWidget* split_view, bool shown);
bool split_view_get_show_sidebar(GtkWidget* split_view);
void split_view_set_sidebar_width_limits(GtkWidget* split_view, double min_width, double max_width);

// --- Banner (AdwBanner, or a row of a label and a button before libadwaita 1.3) ---
// A shown banner (floating) with this title and a "Dismiss" button that hides it for good.
GtkWidget* banner_new(const char* title);
// Whether the banner is shown, and its title (for tests).
bool banner_shown(GtkWidget* banner);
std::string banner_title(GtkWidget* banner);

// --- Alert dialog (AdwAlertDialog, or AdwMessageDialog before libadwaita 1.5) ---
struct AlertResponse {
    std::string id;
    std::string label;
    bool destructive = false;
};

struct AlertDetails {
    std::string heading;
    std::string body;
    std::vector<AlertResponse> responses;
    std::string default_response;
    std::string close_response;
};

// Presents the alert over parent (may be null) and calls on_response exactly once with the
// chosen response id (the close response for Escape or dismissal). Returns the dialog widget
// so tests can find and answer it.
GtkWidget* present_alert(GtkWindow* parent, const AlertDetails& details,
                         std::function<void(const std::string& response)> on_response);

// Whether an alert presented by present_alert over window is still open.
bool has_open_alert(GtkWindow* window);

// Called when the window is asked to close while one of its alerts is open. Older libadwaita
// shows alerts as windows of their own and the window's "close-request" handlers see such a
// request; newer libadwaita shows them inside the window and stops the request there, telling
// only the alert, which passes it on to this handler. One handler per window.
void on_close_request_during_alert(GtkWindow* window, std::function<void()> handler);

// Clicks the button of response (one of the alert's responses) in an alert presented by
// present_alert, so it answers and closes as it does for the user.
void respond_to_alert(GtkWidget* alert, const std::string& response);

// --- Preferences (AdwPreferencesDialog, or AdwPreferencesWindow before libadwaita 1.5) ---
// A preferences container with this title and no pages yet (floating for the dialog, a
// toplevel for the window).
GtkWidget* preferences_new(const char* title);
void preferences_add_page(GtkWidget* preferences, AdwPreferencesPage* page);
// Shows it over parent: a dialog inside the window, or a window transient for and modal to
// parent that is destroyed with it.
void preferences_present(GtkWidget* preferences, GtkWindow* parent);
// Closes it as the user's close button would.
void preferences_close(GtkWidget* preferences);

// --- Spin row (AdwSpinRow, or an action row with a spin button before libadwaita 1.4) ---
// The row's value is the adjustment's; it takes its own reference to the adjustment.
GtkWidget* spin_row_new(const char* title, GtkAdjustment* adjustment, double climb_rate,
                        guint digits);
// The row's adjustment, or null when the widget is not a spin row.
GtkAdjustment* spin_row_get_adjustment(GtkWidget* row);
double spin_row_get_climb_rate(GtkWidget* row);
guint spin_row_get_digits(GtkWidget* row);

// --- Switch row (AdwSwitchRow, or an action row with a switch before libadwaita 1.4) ---
GtkWidget* switch_row_new(const char* title);
// The object whose boolean "active" property is the row's state ("notify::active" reports
// its changes): the row itself, or its switch. Null when the widget is not a switch row.
GObject* switch_row_state(GtkWidget* row);
bool switch_row_get_active(GtkWidget* row);
void switch_row_set_active(GtkWidget* row, bool active);

} // namespace ombrix::ui::compat
