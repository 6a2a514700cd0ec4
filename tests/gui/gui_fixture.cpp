/*
 * Provides shared helpers for GUI tests: one application that is registered and held for the life
 * of the process, loops that iterate the default GLib main context until a condition holds or time
 * runs out, frame counting, a temporary home with saved and restored environment variables,
 * readers for the clipboard and terminal text, and file helpers. Asynchronous results, such as a
 * clipboard read or a painted frame, arrive only while pump_until or pump_for iterate that
 * context, so callers must wait through them on the same thread.
 */
#include "gui_fixture.hpp"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <glib/gstdio.h>
#include <memory>
#include <sstream>

namespace ombrix::test {

// Created on the first call only. NON_UNIQUE lets several test processes run at once, and the hold
// keeps the application alive when it has no windows; a failed registration aborts through
// g_error.
AdwApplication* application() {
    static AdwApplication* app = [] {
        AdwApplication* created =
            adw_application_new("io.github.zelvane.Ombrix.Tests", G_APPLICATION_NON_UNIQUE);
        GError* error = nullptr;
        if (!g_application_register(G_APPLICATION(created), nullptr, &error)) {
            g_error("cannot register the test application: %s", error->message);
        }
        g_application_hold(G_APPLICATION(created));
        return created;
    }();
    return app;
}

// Dispatches events without blocking and sleeps 2 ms when nothing was ready, so the loop does not
// spin. At the deadline the predicate is checked once more, so a condition met by the last
// iteration still counts.
bool pump_until(const std::function<bool()>& pred, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return pred();
        }
        if (!g_main_context_iteration(nullptr, FALSE)) {
            g_usleep(2000);
        }
    }
    return true;
}

void pump_for(int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!g_main_context_iteration(nullptr, FALSE)) {
            g_usleep(2000);
        }
    }
}

// Dispatches only what is ready now; it does not wait for timers that are due later.
void pump_pending() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

bool wait_for_frames(GtkWidget* widget, int frames) {
    GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
    // An unrealized widget has no frame clock, and the function returns false at once.
    if (clock == nullptr) {
        return false;
    }
    int drawn = 0;
    // The unary + turns the captureless lambda into a plain function pointer, so it can serve as
    // the C signal callback.
    auto count = +[](GdkFrameClock*, gpointer data) {
        ++*static_cast<int*>(data);
    };
    const gulong handler = g_signal_connect(clock, "after-paint", G_CALLBACK(count), &drawn);
    // A frame is made only when something asks for one.
    const bool done = pump_until(
        [&] {
            if (drawn < frames) {
                gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
            }
            return drawn >= frames;
        },
        5000);
    // The handler must be disconnected before returning, because it writes to drawn on this stack
    // frame.
    g_signal_handler_disconnect(clock, handler);
    return done;
}

namespace {
// had tells an unset variable apart from one set to the empty string, so restore can unset it
// again.
void save(const char* name, std::string& value, bool& had) {
    const char* current = std::getenv(name);
    had = current != nullptr;
    if (had) {
        value = current;
    }
}
void restore(const char* name, const std::string& value, bool had) {
    if (had) {
        g_setenv(name, value.c_str(), TRUE);
    } else {
        g_unsetenv(name);
    }
}
} // namespace

TempHome::TempHome() {
    // g_mkdtemp replaces XXXXXX in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/ombrix-gui-home.XXXXXX";
    path_ = g_mkdtemp(pattern);
    save("HOME", saved_home_, had_home_);
    save("XDG_CONFIG_HOME", saved_config_, had_config_);
    save("XDG_DATA_HOME", saved_data_, had_data_);
    g_setenv("HOME", path_.c_str(), TRUE);
    g_setenv("XDG_CONFIG_HOME", (path_ + "/.config").c_str(), TRUE);
    g_setenv("XDG_DATA_HOME", (path_ + "/.local/share").c_str(), TRUE);
}

TempHome::~TempHome() {
    restore("HOME", saved_home_, had_home_);
    restore("XDG_CONFIG_HOME", saved_config_, had_config_);
    restore("XDG_DATA_HOME", saved_data_, had_data_);
    // The variables are restored first, then the temporary directory is deleted.
    remove_tree(path_);
}

std::optional<std::string> clipboard_text(GtkWidget* widget) {
    struct Read {
        bool done = false;
        std::optional<std::string> text;
    };
    // Shared with the callback, which may come after a timed-out wait returned.
    auto read = std::make_shared<Read>();
    gdk_clipboard_read_text_async(
        gtk_widget_get_clipboard(widget), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // The callback owns the heap copy of the shared_ptr and deletes it on return. Read
            // therefore stays alive even when the read ends after a 5-second timeout has already
            // returned nullopt.
            std::unique_ptr<std::shared_ptr<Read>> owner(static_cast<std::shared_ptr<Read>*>(data));
            char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
            // A failed read or clipboard content that is not text leaves text empty, so the result
            // is nullopt.
            if (text != nullptr) {
                (*owner)->text = text;
            }
            g_free(text);
            (*owner)->done = true;
        },
        new std::shared_ptr<Read>(read));
    if (!pump_until([&] { return read->done; }, 5000)) {
        return std::nullopt;
    }
    return read->text;
}

// Reads rows 0 through cursor_row + rows at full width, so scrollback above the screen is
// included. The deprecated call is wrapped to silence its warning.
std::string terminal_text(VteTerminal* terminal) {
    glong rows = vte_terminal_get_row_count(terminal);
    glong columns = vte_terminal_get_column_count(terminal);
    glong cursor_row = 0;
    vte_terminal_get_cursor_position(terminal, nullptr, &cursor_row);
    // Everything from the first row of the buffer to the bottom of the screen.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    char* text = vte_terminal_get_text_range(terminal, 0, 0, cursor_row + rows, columns, nullptr,
                                             nullptr, nullptr);
    G_GNUC_END_IGNORE_DEPRECATIONS
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

// Scans the visible rows from the bottom, so the lowest match wins. It returns the centre of the
// first matched cell in widget coordinates: with left padding 4, column 10 and cell width 8, x = 4
// + 10.5 × 8 = 88. top is the first visible row, taken from the scroll adjustment.
std::optional<graphene_point_t> point_of_text(VteTerminal* terminal, const std::string& shown) {
    GtkAdjustment* scroll = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(terminal));
    const auto top = static_cast<long>(gtk_adjustment_get_value(scroll));
    const long rows = vte_terminal_get_row_count(terminal);
    const long columns = vte_terminal_get_column_count(terminal);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkBorder padding{};
    gtk_style_context_get_padding(gtk_widget_get_style_context(GTK_WIDGET(terminal)), &padding);
    for (long row = top + rows - 1; row >= top; --row) {
        char* text = vte_terminal_get_text_range(terminal, row, 0, row, columns - 1, nullptr,
                                                 nullptr, nullptr);
        const std::string line = text != nullptr ? text : "";
        g_free(text);
        const auto column = line.find(shown);
        if (column != std::string::npos) {
            const double cell_width = static_cast<double>(vte_terminal_get_char_width(terminal));
            const double cell_height = static_cast<double>(vte_terminal_get_char_height(terminal));
            return graphene_point_t{
                static_cast<float>(padding.left + (static_cast<double>(column) + 0.5) * cell_width),
                static_cast<float>(padding.top +
                                   (static_cast<double>(row - top) + 0.5) * cell_height)};
        }
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    return std::nullopt;
}

// Empty and "/" paths are refused. Other paths are removed with rm -rf in a shell; a failure is
// printed but is not fatal.
void remove_tree(const std::string& path) {
    if (path.empty() || path == "/") {
        return;
    }
    std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0) {
        g_printerr("could not remove %s\n", path.c_str());
    }
}

std::string read_file(const std::string& path) {
    // Binary mode returns the bytes unchanged; a missing file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace ombrix::test
