#include "app/application.hpp"
#include "app/options.hpp"
#include "app/renderer_choice.hpp"
#include "app/translations.hpp"

#include <cstdio>
#include <gtk/gtk.h>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    ombrix::app::use_translations();
    // Help and version are answered by the process the user started, on its own standard
    // output and without contacting a running instance, which would print them on its own.
    const ombrix::app::Options options =
        ombrix::app::parse_options(std::vector<std::string>(argv, argv + argc));
    if (options.request != ombrix::app::OptionRequest::open_window) {
        const std::string text = options.request == ombrix::app::OptionRequest::help
                                     ? ombrix::app::help_text()
                                     : ombrix::app::version_text();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // Before anything reads the environment or starts a thread.
    ombrix::app::choose_renderer(
        ombrix::app::gl_off_switch(gtk_get_major_version(), gtk_get_minor_version()));
    return ombrix::app::run(argc, argv);
}
