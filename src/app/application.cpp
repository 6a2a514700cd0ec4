#include "app/application.hpp"

#include "app/command_line.hpp"
#include "app/logging.hpp"
#include "config/storage.hpp"
#include "theme/catalogue.hpp"
#include "ui/window/main_window.hpp"
#include "util/gobject_ptr.hpp"
#include "util/signal.hpp"

#include <adwaita.h>
#include <memory>
#include <utility>

namespace ombrix::app {

int run(int argc, char** argv) {
    install_logging();

    // AdwApplication initialises GTK and then libadwaita in its "startup" phase, on the main
    // thread, once, before any widget is built; a failure there ends the process.
    auto application =
        adopt(ADW_APPLICATION(g_object_new(ADW_TYPE_APPLICATION, "application-id", OMBRIX_APP_ID,
                                           "flags", G_APPLICATION_HANDLES_COMMAND_LINE, nullptr)));

    auto config = std::make_shared<config::Config>(config::load_config());
    auto catalogue = std::make_shared<theme::ThemeCatalogue>(theme::ThemeCatalogue::load());

    // The command line's command and directory for the window that its activation opens; taken
    // (and so cleared) by that activation, so other activations open ordinary windows.
    auto next_launch = std::make_shared<terminal::LaunchOptions>();
    connect<void(GApplication*)>(
        application.get(), "activate", [config, catalogue, next_launch](GApplication* app) {
            terminal::LaunchOptions launch = std::exchange(*next_launch, {});
            ui::MainWindow window =
                ui::build_main_window(ADW_APPLICATION(app), config, catalogue, launch);
            gtk_window_present(GTK_WINDOW(window.window.get()));
        });
    connect<int(GApplication*, GApplicationCommandLine*)>(
        application.get(), "command-line",
        [config, next_launch](GApplication* app, GApplicationCommandLine* command_line) {
            return handle_command_line(app, command_line, config, *next_launch);
        });

    int status = g_application_run(G_APPLICATION(application.get()), argc, argv);
    application.reset();
    return status;
}

} // namespace ombrix::app
