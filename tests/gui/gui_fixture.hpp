#pragma once

#include <adwaita.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vte/vte.h>

// Helpers shared by the GUI tests: a registered application, main-loop pumping and a private
// home directory per test.
namespace ombrix::test {

// The process's test application: registered (non-unique) and held, never run.
AdwApplication* application();

// Iterates the default main context until pred() holds or timeout_ms passed; returns pred().
bool pump_until(const std::function<bool()>& pred, int timeout_ms = 10000);
// Iterates the default main context for about ms milliseconds. Only for proving that
// something does not happen; anything that does happen is waited for with pump_until.
void pump_for(int ms);
// Runs what the default main context has ready (clean-up after widgets were destroyed).
void pump_pending();
// Iterates the default main context until the widget's window has drawn this many frames
// from now: resizes and style changes queued before have then been laid out and painted.
bool wait_for_frames(GtkWidget* widget, int frames = 2);

// A fresh HOME with XDG_CONFIG_HOME and XDG_DATA_HOME under it for the lifetime of the
// object; the previous values are restored and the directory removed afterwards.
class TempHome {
public:
    TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    ~TempHome();
    const std::string& path() const { return path_; }
    std::string config_dir() const { return path_ + "/.config/ombrix"; }
    std::string data_dir() const { return path_ + "/.local/share/ombrix"; }

private:
    std::string path_;
    std::string saved_home_, saved_config_, saved_data_;
    bool had_home_ = false, had_config_ = false, had_data_ = false;
};

// The terminal's whole text (scrollback and screen) as plain text.
std::string terminal_text(VteTerminal* terminal);

// The text on the widget's display's clipboard, read as a paste would; nullopt when the read
// fails or does not finish within five seconds.
std::optional<std::string> clipboard_text(GtkWidget* widget);

// The middle of the first cell of this text on the terminal's screen (widget coordinates):
// found in the rows in view from the bottom up (output comes after the command line that
// printed it), placed by the cell size and the terminal's padding. The text is ASCII.
std::optional<graphene_point_t> point_of_text(VteTerminal* terminal, const std::string& shown);

// Removes a directory tree (test clean-up).
void remove_tree(const std::string& path);

// Reads a whole file, or "" if it cannot be read.
std::string read_file(const std::string& path);

// Redirects file descriptor 2 into a temporary file until destroyed.
class StderrCapture {
public:
    StderrCapture() {
        char pattern[] = "/tmp/ombrix-stderr.XXXXXX";
        int fd = mkstemp(pattern);
        path_ = pattern;
        std::fflush(stderr);
        saved_ = dup(2);
        dup2(fd, 2);
        close(fd);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    ~StderrCapture() {
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        unlink(path_.c_str());
    }
    std::string text() const {
        std::fflush(stderr);
        return read_file(path_);
    }

private:
    std::string path_;
    int saved_ = -1;
};

} // namespace ombrix::test
