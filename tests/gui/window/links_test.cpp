// Links in the terminal opened as a user opens them: Ctrl+click with the real pointer, through
// the desktop's handler for the address (one registered in the test's own data directory that
// records what it gets).
#include "ui/pane/links.hpp"
#include "window_fixture.hpp"
#include "x11_input.hpp"

#include <cmath>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrix::test {
namespace {

class LinksTest : public WindowTest {
protected:
    // The handler for http and https addresses: appends each address it is given to a file. It
    // goes where GLib looks for this process (GLib reads its directories once per process,
    // before the test's home was made) and is removed again with the test.
    void register_handler() {
        opened_log_ = home_.path() + "/opened.log";
        const std::string script = home_.path() + "/opener.sh";
        std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> '" << opened_log_ << "'\n";
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
        const std::string applications = std::string(g_get_user_data_dir()) + "/applications";
        ASSERT_EQ(g_mkdir_with_parents(applications.c_str(), 0755), 0);
        desktop_file_ = applications + "/ombrix-test-opener.desktop";
        std::ofstream(desktop_file_)
            << "[Desktop Entry]\nType=Application\nName=Opener\nExec=" << script
            << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n";
        const std::string config = g_get_user_config_dir();
        ASSERT_EQ(g_mkdir_with_parents(config.c_str(), 0755), 0);
        mimeapps_ = config + "/mimeapps.list";
        ASSERT_FALSE(g_file_test(mimeapps_.c_str(), G_FILE_TEST_EXISTS))
            << "the test's session has a handler list of its own";
        std::ofstream(mimeapps_)
            << "[Default Applications]\nx-scheme-handler/http=ombrix-test-opener.desktop\n"
               "x-scheme-handler/https=ombrix-test-opener.desktop\n";
    }

    std::string opened() { return read_file(opened_log_); }

    // Prints the text in the pane's shell and waits until it is shown with the next prompt
    // under it (the prompt may scroll the view).
    void print(const terminal::PaneRef& pane, const std::string& printf_text,
               const std::string& shown) {
        type(pane, ("printf '" + printf_text + "'\n").c_str());
        ASSERT_TRUE(pump_until([&] {
            std::string text = terminal_text(pane->terminal());
            while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
                text.pop_back();
            }
            const auto at = text.rfind(shown);
            return at != std::string::npos && at > text.rfind("printf") && text.ends_with("#");
        }));
        ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window())));
    }

    // Ctrl+click on the first cell of the shown text (a part of the link).
    void ctrl_click(const terminal::PaneRef& pane, const std::string& shown) {
        auto at = point_of_text(pane->terminal(), shown);
        ASSERT_TRUE(at.has_value()) << shown << " is not shown";
        ASSERT_TRUE(
            pointer_at(GTK_WIDGET(pane->terminal()), *at, "keydown ctrl click 1 keyup ctrl"));
    }

    void TearDown() override {
        WindowTest::TearDown();
        if (!desktop_file_.empty()) {
            ::unlink(desktop_file_.c_str());
        }
        if (!mimeapps_.empty()) {
            ::unlink(mimeapps_.c_str());
        }
    }

    std::string opened_log_;
    std::string desktop_file_;
    std::string mimeapps_;
};

// One test for every opening: the desktop's handler list is read once per process.
TEST_F(LinksTest, CtrlClickOpensLinksAndAPlainClickNever) {
    register_handler();
    configure([](config::Config& c) { c.general.shell = "/bin/bash"; });
    open_window();
    auto pane = focused();
    ASSERT_TRUE(focus_window(window()));
    print(pane,
          "\\033]8;;https://example.org/explicit\\033\\\\Explicit\\033]8;;\\033\\\\ "
          "(see https://example.org/a_(b)).\\n",
          "Explicit (see");

    // A plain click selects nothing and opens nothing.
    auto at = point_of_text(pane->terminal(), "example.org/a_");
    ASSERT_TRUE(at.has_value());
    ASSERT_TRUE(pointer_at(GTK_WIDGET(pane->terminal()), *at, "click 1"));
    ASSERT_TRUE(wait_for_input(window()));
    pump_for(300);
    EXPECT_EQ(opened(), "");

    ctrl_click(pane, "plicit");
    ASSERT_TRUE(pump_until([&] { return opened() == "https://example.org/explicit\n"; }))
        << opened();
    ctrl_click(pane, "example.org/a_");
    ASSERT_TRUE(pump_until([&] {
        return opened() == "https://example.org/explicit\nhttps://example.org/a_(b)\n";
    })) << opened();
    EXPECT_FALSE(vte_terminal_get_has_selection(pane->terminal()));

    // A file on another host is not opened; the reason goes to standard error.
    {
        StderrCapture errors;
        print(
            pane,
            "\\033]8;;file://elsewhere.example/etc/passwd\\033\\\\Remote\\033]8;;\\033\\\\ file\\n",
            "Remote file");
        ctrl_click(pane, "emote");
        ASSERT_TRUE(pump_until([&] {
            return errors.text().find("Link not opened: it names a file on another host.") !=
                   std::string::npos;
        })) << errors.text();
    }

    // In a split pane, after scrolling the address back into view.
    tabs().split_vertical();
    ASSERT_TRUE(wait_for_shells());
    auto second = focused();
    ASSERT_NE(second, pane);
    type(second, "echo www.example.org/scrolled.; seq 1 300\n");
    ASSERT_TRUE(pump_until(
        [&] { return terminal_text(second->terminal()).find("\n300\n") != std::string::npos; }));
    GtkAdjustment* scroll = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(second->terminal()));
    gtk_adjustment_set_value(scroll, gtk_adjustment_get_lower(scroll));
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window())));
    ctrl_click(second, "example.org/scrolled");
    ASSERT_TRUE(pump_until([&] {
        return opened().ends_with("\nhttp://www.example.org/scrolled\n");
    })) << opened();
}

} // namespace
} // namespace ombrix::test
