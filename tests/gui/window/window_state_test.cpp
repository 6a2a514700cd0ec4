// The window's size and maximized state are written to the configuration as they change: the
// maximized state at once, the size once it has settled and when the window closes.
// Maximizing needs a window manager, so this test runs one (openbox) on the test display.
#include "config/storage.hpp"
#include "window_fixture.hpp"
#include "window_manager.hpp"
#include "x11_input.hpp"

#include <signal.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ombrix::test {
namespace {

class WindowStateTest : public WindowTest {
protected:
    static void SetUpTestSuite() { TestWindowManager::start(); }
    static void TearDownTestSuite() { TestWindowManager::stop(); }

    std::string xid() { return x11_id(window()); }
    config::Config saved() {
        auto text = read_file(home_.config_dir() + "/config.toml");
        auto parsed = config::Config::from_toml(text);
        EXPECT_TRUE(parsed.has_value()) << text;
        return parsed.value_or(config::Config{});
    }
};

// Counts the times config.toml is replaced (each save renames a fresh file over it).
class SaveCounter {
public:
    explicit SaveCounter(const std::string& directory) {
        g_mkdir_with_parents(directory.c_str(), 0700);
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(fd_, directory.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    SaveCounter(const SaveCounter&) = delete;
    SaveCounter& operator=(const SaveCounter&) = delete;
    ~SaveCounter() { close(fd_); }

    int saves() {
        alignas(inotify_event) char buffer[4096];
        ssize_t length = 0;
        while ((length = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + length;) {
                auto* event = reinterpret_cast<inotify_event*>(at);
                if (event->len > 0 && std::string(event->name) == "config.toml") {
                    ++saves_;
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
        return saves_;
    }

private:
    int fd_ = -1;
    int saves_ = 0;
};

TEST_F(WindowStateTest, AResizeStormWritesTheFileOnceSettledAndOnClose) {
    open_window();
    SaveCounter counter(home_.config_dir());
    // Two notifications per step, as a resize drag sends them.
    for (int step = 1; step <= 150; ++step) {
        gtk_window_set_default_size(window(), 900 + step, 600 + step);
        pump_for(2); // the pace of a drag's notifications
    }
    // The window manager answers the requests in its own time; the file must end up with the
    // size the window settled at.
    auto settled = [&] {
        int width = 0;
        int height = 0;
        gtk_window_get_default_size(window(), &width, &height);
        auto c = saved();
        return c.window.width == width && c.window.height == height && width > 1000;
    };
    ASSERT_TRUE(pump_until(settled))
        << "saved " << saved().window.width << "x" << saved().window.height;
    // A fixed wait: writes that must not come have nothing to wait for.
    pump_for(300);
    EXPECT_LE(counter.saves(), 5) << "a few writes, not one per notification";
    EXPECT_GE(counter.saves(), 1);

    // A size that has not settled yet is written when the window closes.
    gtk_window_set_default_size(window(), 1010, 710);
    gtk_window_destroy(window());
    window_ = {};
    auto c = saved();
    EXPECT_EQ(c.window.width, 1010);
    EXPECT_EQ(c.window.height, 710);
}

TEST_F(WindowStateTest, ResizingAndMaximizingAreSaved) {
    open_window();
    // No --sync: the window manager waits for this process to answer while it resizes.
    ASSERT_TRUE(xdotool("windowsize " + xid() + " 1100 700"));
    ASSERT_TRUE(pump_until([&] {
        auto c = saved();
        return c.window.width == 1100 && c.window.height == 700;
    })) << "saved "
        << saved().window.width << "x" << saved().window.height;
    EXPECT_EQ(config_->window.width, 1100);
    EXPECT_FALSE(saved().window.is_maximized);

    gtk_window_maximize(window());
    ASSERT_TRUE(pump_until([&] { return saved().window.is_maximized; }));
    // Sizes seen while maximized are not recorded.
    EXPECT_EQ(saved().window.width, 1100);
    EXPECT_EQ(saved().window.height, 700);

    gtk_window_unmaximize(window());
    ASSERT_TRUE(pump_until([&] { return !saved().window.is_maximized; }));
    EXPECT_FALSE(config_->window.is_maximized);
}

// The test screen is 1280 × 1024: a window configured bigger is shrunk to fit it, and the
// configuration keeps the size the user chose (on a bigger screen) all the same.
TEST_F(WindowStateTest, AWindowShrunkToFitTheScreenKeepsItsSavedSize) {
    configure([](config::Config& c) {
        c.window.width = 2400;
        c.window.height = 1600;
    });
    open_window();
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_width(GTK_WIDGET(window())) <= 1280; }));
    int width = 0;
    int height = 0;
    gtk_window_get_default_size(window(), &width, &height);
    EXPECT_LE(width, 1280);
    EXPECT_LE(height, 1024);
    // A later change, such as the maximized state, writes the file with the chosen size.
    gtk_window_maximize(window());
    ASSERT_TRUE(pump_until([&] { return saved().window.is_maximized; }));
    gtk_window_unmaximize(window());
    ASSERT_TRUE(pump_until([&] { return !saved().window.is_maximized; }));
    pump_for(300);
    EXPECT_EQ(saved().window.width, 2400);
    EXPECT_EQ(saved().window.height, 1600);
    EXPECT_EQ(config_->window.width, 2400);

    // Resized by the user on this screen, the new size is theirs.
    ASSERT_TRUE(xdotool("windowsize " + xid() + " 900 600"));
    ASSERT_TRUE(pump_until([&] {
        auto c = saved();
        return c.window.width == 900 && c.window.height == 600;
    })) << "saved "
        << saved().window.width << "x" << saved().window.height;
}

TEST_F(WindowStateTest, AWindowStartsMaximizedFromTheConfiguration) {
    configure([](config::Config& c) {
        c.window.is_maximized = true;
        c.window.width = 1000;
    });
    open_window();
    ASSERT_TRUE(pump_until([&] { return gtk_window_is_maximized(window()); }));
    int width = 0;
    int height = 0;
    gtk_window_get_default_size(window(), &width, &height);
    EXPECT_EQ(width, 1000) << "the stored size stays for leaving the maximized state";
}

} // namespace
} // namespace ombrix::test
