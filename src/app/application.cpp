#include "app/application.hpp"

#include "app/command_line.hpp"
#include "app/logging.hpp"
#include "app/session_keeper.hpp"
#include "config/config_store.hpp"
#include "config/session_file.hpp"
#include "config/storage.hpp"
#include "theme/catalogue.hpp"
#include "ui/main_loop_timer.hpp"
#include "ui/tab_manager/tab_icons.hpp"
#include "ui/window/command_notification.hpp"
#include "ui/window/main_window.hpp"
#include "ui/window/window_theme.hpp"
#include "util/gobject_ptr.hpp"
#include "util/signal.hpp"
#include "util/toolkit_environment.hpp"
#include "util/translation.hpp"

#include <adwaita.h>
#include <memory>
#include <utility>

namespace ombrix::app {
namespace {

// The toolkit starts with libadwaita's empty theme named (see run()), and the name is taken
// back before libadwaita starts: it installs its own stylesheet only where GTK_THEME is unset.
// The scale of the display's first screen: where the first window most likely appears.
int primary_scale() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) {
        return 1;
    }
    GListModel* monitors = gdk_display_get_monitors(display);
    auto monitor = adopt(static_cast<GdkMonitor*>(g_list_model_get_item(monitors, 0)));
    return monitor ? gdk_monitor_get_scale_factor(monitor.get()) : 1;
}

void start_toolkit_with_empty_theme() {
    gtk_init();
    gtk_settings_get_default();
    util::restore_for_toolkit("GTK_THEME");
}

// An application whose command line reaches the "command-line" handler exactly as typed. The
// toolkit's own option parsing would drop the "--" in front of a command (`ombrix -- vim
// notes.txt`) whenever no later argument starts with a dash, and the command would be lost.
// Returning FALSE from local_command_line hands the untouched arguments to the primary
// instance, registering first as usual.
//
// Its start-up starts the toolkit as above, gives libadwaita the configured theme's colour
// scheme before libadwaita starts, then prepares the tab pictures. libadwaita parses its whole
// stylesheet again on every change of scheme, and the change costs most once the first window's
// widgets exist, which is where the window would otherwise make it.
struct OmbrixApplication {
    AdwApplication parent;
    // None (the default scheme) leaves libadwaita's own choice.
    AdwColorScheme start_color_scheme;
};

GType raw_command_line_application_type() {
    static const GType type = g_type_register_static_simple(
        ADW_TYPE_APPLICATION, "OmbrixApplication", sizeof(AdwApplicationClass),
        [](gpointer klass, gpointer) {
            G_APPLICATION_CLASS(klass)->local_command_line = [](GApplication*, gchar***,
                                                                int*) -> gboolean {
                return FALSE;
            };
            G_APPLICATION_CLASS(klass)->startup = [](GApplication* application) {
                start_toolkit_with_empty_theme();
                AdwColorScheme scheme =
                    reinterpret_cast<OmbrixApplication*>(application)->start_color_scheme;
                if (scheme != ADW_COLOR_SCHEME_DEFAULT) {
                    adw_style_manager_set_color_scheme(adw_style_manager_get_default(), scheme);
                }
                G_APPLICATION_CLASS(g_type_class_peek(ADW_TYPE_APPLICATION))->startup(application);
                ui::prepare_tab_icons(primary_scale());
            };
        },
        sizeof(OmbrixApplication), nullptr, GTypeFlags{});
    return type;
}

} // namespace

int run(int argc, char** argv) {
    install_logging();
    // GTK parses the theme named by its settings when they are first made, during the
    // toolkit's start, and libadwaita replaces it by its empty theme right after. Named for the
    // start, that empty theme is what GTK loads, which saves parsing 140 KB of CSS on the way
    // to the first window. Set here, before any thread runs; a theme the user chose through
    // GTK_THEME is left alone (libadwaita then keeps out of the way too), and the shells see
    // the user's environment either way.
    if (g_getenv("GTK_THEME") == nullptr) {
        util::set_for_toolkit("GTK_THEME", "Adwaita-empty");
    }

    // AdwApplication initialises GTK and then libadwaita in its "startup" phase, on the main
    // thread, once, before any widget is built; a failure there ends the process.
    // A second launch sends its environment along: the window it opens runs its programs with
    // it, and its PATH finds the command it names.
    auto application = adopt(ADW_APPLICATION(g_object_new(
        raw_command_line_application_type(), "application-id", OMBRIX_APP_ID, "flags",
        G_APPLICATION_HANDLES_COMMAND_LINE | G_APPLICATION_SEND_ENVIRONMENT, nullptr)));

    auto store =
        config::ConfigStore::create(config::load_config(), std::make_unique<ui::MainLoopTimer>());
    if (auto why = config::why_settings_are_not_saved()) {
        store->set_unsaved_notice(util::format(_("Settings will not be saved: %s."), why->c_str()));
    }
    auto catalogue = std::make_shared<theme::ThemeCatalogue>(theme::ThemeCatalogue::load());
    reinterpret_cast<OmbrixApplication*>(application.get())->start_color_scheme =
        ui::color_scheme_of(catalogue->get(store->current().appearance.theme));

    // The command line's command and directory for the window that its activation opens; taken
    // (and so cleared) by that activation, so other activations open ordinary windows.
    auto next_launch = std::make_shared<terminal::LaunchOptions>();
    // Made by the first launch if it is a plain start with restoring on; a first launch that
    // asks for a window of its own leaves the saved session untouched for the next start.
    auto keeper = std::make_shared<std::shared_ptr<SessionKeeper>>();
    // Clicking a command's notification brings its pane forward.
    ui::install_show_pane_action(GTK_APPLICATION(application.get()));
    connect<void(GApplication*)>(
        application.get(), "activate", [store, catalogue, next_launch, keeper](GApplication* app) {
            terminal::LaunchOptions launch = std::exchange(*next_launch, {});
            std::optional<config::SessionState> session;
            const auto path = config::session_file_path();
            if (launch.restore_session && store->current().general.restore_window_state && path) {
                session = config::load_session(*path);
                *keeper = std::make_shared<SessionKeeper>(GTK_APPLICATION(app), *path, store);
            }
            std::function<void()> listener =
                *keeper ? (*keeper)->change_listener() : std::function<void()>();
            auto open = [&](const config::WindowState* restored) {
                ui::MainWindowRef window = ui::build_main_window(
                    ADW_APPLICATION(app), store, catalogue, launch, restored, listener);
                if (auto shown = window->window.get()) {
                    if (*keeper) {
                        (*keeper)->watch(shown.get());
                    }
                    gtk_window_present(shown.get());
                }
            };
            if (session && !session->windows.empty()) {
                for (const config::WindowState& window : session->windows) {
                    open(&window);
                }
            } else {
                open(nullptr);
            }
        });
    connect<int(GApplication*, GApplicationCommandLine*)>(
        application.get(), "command-line",
        [store, next_launch](GApplication* app, GApplicationCommandLine* command_line) {
            return handle_command_line(app, command_line, *store, *next_launch);
        });
    // A change still waiting to settle (a size, a text being typed) is saved before the end.
    connect<void(GApplication*)>(application.get(), "shutdown", [store, keeper](GApplication*) {
        store->flush();
        if (*keeper) {
            (*keeper)->flush();
        }
    });

    int status = g_application_run(G_APPLICATION(application.get()), argc, argv);
    application.reset();
    return status;
}

} // namespace ombrix::app
