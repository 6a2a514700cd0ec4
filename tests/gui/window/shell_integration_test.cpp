// What the shells' integration hooks bring: prompt jumps with real keys, the sidebar's command
// and outcome, notifications for long commands out of view, the close question's busy state.
#include "terminal/process.hpp"
#include "ui/sidebar/sidebar.hpp"
#include "ui/window/command_notification.hpp"
#include "widget_search.hpp"
#include "window_fixture.hpp"
#include "x11_input.hpp"

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>

namespace ombrix::test {
namespace {

// The text of one row of the terminal (rows as the scroll state counts them).
std::string row_text(VteTerminal* terminal, std::int64_t row) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    char* text = vte_terminal_get_text_range(terminal, row, 0, row,
                                             vte_terminal_get_column_count(terminal) - 1, nullptr,
                                             nullptr, nullptr);
    G_GNUC_END_IGNORE_DEPRECATIONS
    std::string result = text ? text : "";
    g_free(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == ' ')) {
        result.pop_back();
    }
    return result;
}

double view_top(VteTerminal* terminal) {
    return gtk_adjustment_get_value(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(terminal)));
}

class ShellIntegrationTest : public WindowTest {
protected:
    void use_shell(const char* shell) {
        configure([shell](config::Config& c) {
            c.general.shell = shell;
            c.terminal.scrollback_lines = 100000;
        });
    }

    // Types a command line and waits for the prompt after it.
    void run(const terminal::PaneRef& pane, const std::string& line) {
        const std::size_t prompts = prompts_seen(pane);
        type(pane, (line + "\n").c_str());
        ASSERT_TRUE(pump_until([&] { return prompts_seen(pane) > prompts; }, 30000))
            << "no prompt after " << line;
    }

    // Prompts reported so far: one per prompt the shell showed.
    std::size_t prompts_seen(const terminal::PaneRef& pane) {
        return reported_prompts_[pane->id()];
    }

    void count_prompts(const terminal::PaneRef& pane) {
        pane->add_activity_listener([this, id = pane->id(), weak = std::weak_ptr(pane)](
                                        const std::optional<terminal::CommandOutcome>&) {
            auto pane = weak.lock();
            if (pane && pane->commands().activity() == terminal::ShellActivity::at_prompt) {
                ++reported_prompts_[id];
            }
        });
    }

    // Opens the window and waits for the first prompt.
    terminal::PaneRef open_at_prompt() {
        open_window();
        auto pane = focused();
        count_prompts(pane);
        EXPECT_TRUE(pump_until([&] { return pane->reports_commands(); }));
        EXPECT_TRUE(pump_until([&] { return !pane->prompt_marks().rows().empty(); }, 20000));
        reported_prompts_[pane->id()] = 1;
        return pane;
    }

    // 50 command lines, every tenth printing 10,000 lines; each prompt's mark is on the line
    // where its command was typed; Ctrl+Shift+Up and Down, pressed as a user does, visit every
    // prompt that can come to the top of the view, in order, and Down ends at the bottom.
    void jumps_land_on_every_prompt(const char* shell) {
        use_shell(shell);
        auto pane = open_at_prompt();
        VteTerminal* vte = pane->terminal();
        std::vector<std::string> lines;
        for (int i = 1; i <= 50; ++i) {
            const std::string marker = "P" + std::to_string(i);
            lines.push_back(i % 10 == 0 ? "seq 1 10000; echo " + marker : "echo " + marker);
            run(pane, lines.back());
        }
        const std::vector<std::int64_t> marks = pane->prompt_marks().rows();
        ASSERT_EQ(marks.size(), 51u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string text = row_text(vte, marks[i]);
            EXPECT_TRUE(text.ends_with(lines[i])) << "prompt " << i << ": " << text;
        }

        ASSERT_TRUE(focus_window(window()));
        GtkAdjustment* scroll = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(vte));
        const double bottom =
            gtk_adjustment_get_upper(scroll) - gtk_adjustment_get_page_size(scroll);
        ASSERT_EQ(view_top(vte), bottom);
        // Each jump shows its prompt one row below the top; the prompts too close to the end to
        // come up there are in view from the bottom already.
        std::vector<double> expected;
        for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
            if (static_cast<double>(*it) - 1 < bottom) {
                expected.push_back(static_cast<double>(*it) - 1);
            }
        }
        std::vector<double> visited;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const double before = view_top(vte);
            ASSERT_TRUE(press_keys("ctrl+shift+Up"));
            ASSERT_TRUE(pump_until([&] { return view_top(vte) != before; }))
                << "jump " << i << " did not move the view";
            visited.push_back(view_top(vte));
        }
        EXPECT_EQ(visited, expected);
        // At the first prompt: nothing further up.
        ASSERT_TRUE(press_keys("ctrl+shift+Up"));
        ASSERT_TRUE(wait_for_input(window()));
        EXPECT_EQ(view_top(vte), expected.back());

        std::vector<double> back;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const double before = view_top(vte);
            ASSERT_TRUE(press_keys("ctrl+shift+Down"));
            ASSERT_TRUE(pump_until([&] { return view_top(vte) != before; }));
            back.push_back(view_top(vte));
        }
        std::vector<double> expected_back(expected.rbegin() + 1, expected.rend());
        expected_back.push_back(bottom);
        EXPECT_EQ(back, expected_back);
        // The keys never reached the shell.
        EXPECT_EQ(pane->commands().activity(), terminal::ShellActivity::at_prompt);
        EXPECT_EQ(pane->prompt_marks().rows().size(), 51u);
    }

    std::map<std::uint64_t, std::size_t> reported_prompts_;
};

TEST_F(ShellIntegrationTest, PromptJumpsInBash) {
    jumps_land_on_every_prompt("/bin/bash");
}

TEST_F(ShellIntegrationTest, PromptJumpsInZsh) {
    jumps_land_on_every_prompt("/usr/bin/zsh");
}

TEST_F(ShellIntegrationTest, PromptJumpsInFish) {
    jumps_land_on_every_prompt("/usr/bin/fish");
}

// The sidebar row of the tab: the command line while it runs, then a failure mark with the
// status in its tooltip, and the duration once it is worth showing.
TEST_F(ShellIntegrationTest, TheSidebarShowsTheRunningCommandAndHowItEnded) {
    use_shell("/bin/bash");
    configure([](config::Config& c) { c.window.sidebar_visible = true; });
    auto pane = open_at_prompt();
    GtkWidget* row = GTK_WIDGET(gtk_list_box_get_row_at_index(window_->sidebar->session_list(), 0));
    ASSERT_NE(row, nullptr);
    GtkWidget* caption = find_descendant(row, "ombrix-sidebar-session-caption");
    ASSERT_NE(caption, nullptr);
    auto status = [&]() -> GtkWidget* {
        auto found = find_widgets(row, [](GtkWidget* w) {
            return GTK_IS_IMAGE(w) &&
                   (gtk_widget_has_css_class(w, "error") || gtk_widget_has_css_class(w, "success"));
        });
        return found.empty() ? nullptr : found.front();
    };
    EXPECT_FALSE(gtk_widget_get_visible(caption));

    type(pane, "sleep 1; (exit 3)\n");
    ASSERT_TRUE(pump_until([&] {
        return gtk_widget_get_visible(caption) &&
               std::string(gtk_label_get_text(GTK_LABEL(caption))) == "sleep 1; (exit 3)";
    }));
    // From the end of the command to the mark in the sidebar (a figure, not a limit).
    ASSERT_TRUE(pump_until([&] { return !runs_sleep(pane->child_pid()); }));
    const auto ended = std::chrono::steady_clock::now();
    ASSERT_TRUE(pump_until([&] {
        GtkWidget* image = status();
        return image != nullptr && gtk_widget_get_visible(image) && gtk_widget_get_mapped(image);
    }));
    std::printf("sidebar status shown %lld ms after the command ended\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - ended)
                                           .count()));
    GtkWidget* image = status();
    EXPECT_TRUE(gtk_widget_has_css_class(image, "error"));
    EXPECT_STREQ(gtk_image_get_icon_name(GTK_IMAGE(image)), "dialog-error-symbolic");
    EXPECT_STREQ(gtk_widget_get_tooltip_text(image), "Exit status 3: sleep 1; (exit 3)");
    // Short: no duration.
    EXPECT_FALSE(gtk_widget_get_visible(caption));

    run(pane, "sleep 5");
    ASSERT_TRUE(pump_until([&] {
        return gtk_widget_get_visible(caption) &&
               std::string(gtk_label_get_text(GTK_LABEL(caption))) == "5 s";
    }));
    EXPECT_TRUE(gtk_widget_has_css_class(status(), "success"));
    EXPECT_STREQ(gtk_image_get_icon_name(GTK_IMAGE(status())), "object-select-symbolic");
    EXPECT_STREQ(gtk_widget_get_tooltip_text(status()), "Exit status 0: sleep 5");
}

// The sidebar row shows the focused pane of the tab: focusing another pane shows its state.
TEST_F(ShellIntegrationTest, TheSidebarFollowsTheFocusedPane) {
    use_shell("/bin/bash");
    configure([](config::Config& c) { c.window.sidebar_visible = true; });
    auto first = open_at_prompt();
    run(first, "true");
    tabs().split_vertical();
    ASSERT_TRUE(wait_for_shells());
    auto second = focused();
    ASSERT_NE(second, first);
    ASSERT_TRUE(pump_until([&] { return second->reports_commands(); }));
    ASSERT_TRUE(pump_until([&] { return !second->prompt_marks().rows().empty(); }, 20000));
    type(second, "sleep 30\n");
    GtkWidget* row = GTK_WIDGET(gtk_list_box_get_row_at_index(window_->sidebar->session_list(), 0));
    GtkWidget* caption = find_descendant(row, "ombrix-sidebar-session-caption");
    ASSERT_NE(caption, nullptr);
    auto caption_text = [&] {
        return gtk_widget_get_visible(caption) ? std::string(gtk_label_get_text(GTK_LABEL(caption)))
                                               : std::string();
    };
    ASSERT_TRUE(pump_until([&] { return caption_text() == "sleep 30"; }));
    ASSERT_TRUE(focus_window(window()));
    ASSERT_TRUE(press_keys("ctrl+shift+Left"));
    ASSERT_TRUE(pump_until([&] { return focused() == first; }));
    EXPECT_TRUE(pump_until([&] { return caption_text().empty(); }));
    ASSERT_TRUE(press_keys("ctrl+shift+Right"));
    EXPECT_TRUE(pump_until([&] { return caption_text() == "sleep 30"; }));
}

// A fake notification service on the test's session bus, recording what it is sent.
class NotificationRecorder {
public:
    explicit NotificationRecorder(const std::string& log) : log_(log) {
        const std::string program =
            std::string(OMBRIX_BUILD_DIR) + "/tests/gui/app/notification-recorder";
        const char* argv[] = {program.c_str(), log.c_str(), nullptr};
        int out = -1;
        GError* error = nullptr;
        EXPECT_TRUE(g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr,
                                             G_SPAWN_DEFAULT, nullptr, nullptr, &pid_, nullptr,
                                             &out, nullptr, &error))
            << (error ? error->message : "");
        g_clear_error(&error);
        char ready[16] = {};
        EXPECT_GT(::read(out, ready, sizeof ready - 1), 0);
        EXPECT_STREQ(ready, "ready\n");
        ::close(out);
    }
    ~NotificationRecorder() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            g_spawn_close_pid(pid_);
        }
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream text(read_file(log_));
        for (std::string line; std::getline(text, line);) {
            result.push_back(line);
        }
        return result;
    }
    // Clicks the last notification.
    void click() const { ::kill(pid_, SIGUSR1); }

private:
    std::string log_;
    GPid pid_ = 0;
};

// A 10-second command in a tab out of view is announced once; the same in the tab in view is
// not, nor a short one; clicking the notification brings the tab forward.
TEST_F(ShellIntegrationTest, LongCommandsOutOfViewAreAnnouncedOnce) {
    ui::install_show_pane_action(GTK_APPLICATION(application()));
    NotificationRecorder recorder(home_.path() + "/notifications.log");
    use_shell("/bin/bash");
    auto background = open_at_prompt();
    run(background, "true");
    type(background, "sleep 10; false\n");
    ASSERT_TRUE(wait_for_child_program(background));
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    auto in_view = focused();
    ASSERT_NE(in_view, background);
    count_prompts(in_view);
    ASSERT_TRUE(pump_until([&] { return !in_view->prompt_marks().rows().empty(); }, 20000));
    reported_prompts_[in_view->id()] = 1;
    ASSERT_TRUE(focus_window(window()));
    ASSERT_TRUE(ui::pane_in_view(*in_view));
    EXPECT_FALSE(ui::pane_in_view(*background));
    type(in_view, "sleep 10\n");
    type(background, "");
    ASSERT_TRUE(pump_until(
        [&] {
            return background->commands().activity() == terminal::ShellActivity::at_prompt &&
                   in_view->commands().activity() == terminal::ShellActivity::at_prompt;
        },
        30000));
    ASSERT_TRUE(pump_until([&] { return recorder.lines().size() == 1; }));
    pump_for(500);
    const auto lines = recorder.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].find("\tCommand failed (exit status 1)\tsleep 10; false\t") !=
                std::string::npos)
        << lines[0];

    // Clicking it selects the background tab and gives its pane the keyboard.
    recorder.click();
    ASSERT_TRUE(pump_until([&] { return focused() == background; }));
    EXPECT_TRUE(pump_until([&] {
        return gtk_widget_has_focus(GTK_WIDGET(background->terminal())) ||
               gtk_widget_is_focus(GTK_WIDGET(background->terminal()));
    }));
}

// At a reported prompt the shell's own helpers (a disowned prompt daemon) do not make it busy;
// a job of the user's or a command line running (even one the shell runs itself) does.
TEST_F(ShellIntegrationTest, BusyFollowsTheReportedState) {
    use_shell("/usr/bin/zsh");
    const std::string zshrc = home_.path() + "/.zshrc";
    std::ofstream(zshrc) << "sleep 300 &!\n";
    auto pane = open_at_prompt();
    ASSERT_TRUE(wait_for_child_program(pane));
    EXPECT_TRUE(terminal::has_jobs(pane->child_pid())) << "the helper runs in a group of its own";
    EXPECT_FALSE(pane->busy());

    type(pane, "read line\n");
    ASSERT_TRUE(pump_until(
        [&] { return pane->commands().activity() == terminal::ShellActivity::running; }));
    EXPECT_TRUE(pane->shell_holds_terminal());
    EXPECT_TRUE(pane->busy());
    const std::size_t prompts = prompts_seen(pane);
    type(pane, "x\n");
    ASSERT_TRUE(pump_until([&] { return prompts_seen(pane) > prompts; }));
    EXPECT_FALSE(pane->busy());

    run(pane, "sleep 200 &");
    EXPECT_TRUE(pane->busy());
    EXPECT_EQ(pane->commands().jobs_at_prompt(), 1);
}

// With the integration off the shell gets no hooks: no reports, no prompt marks, the user's
// files as they are; the shell is busy by its processes alone.
TEST_F(ShellIntegrationTest, OffMeansTheShellAsBefore) {
    use_shell("/usr/bin/zsh");
    configure([](config::Config& c) { c.terminal.shell_integration = false; });
    std::ofstream(home_.path() + "/.zshrc") << "sleep 300 &!\n";
    open_window();
    auto pane = focused();
    ASSERT_TRUE(wait_for_child_program(pane));
    type(pane, "echo \"[$ZDOTDIR]\"; true\n");
    ASSERT_TRUE(pump_until(
        [&] { return terminal_text(pane->terminal()).find("[]\n") != std::string::npos; }));
    EXPECT_FALSE(pane->reports_commands());
    EXPECT_EQ(pane->commands().activity(), terminal::ShellActivity::unreported);
    EXPECT_TRUE(pane->busy()) << "without reports a child in its own group counts";
#if !VTE_CHECK_VERSION(0, 78, 0)
    EXPECT_TRUE(pane->prompt_marks().rows().empty());
#endif
}

// Reports are a shell's own: text printed with another token changes nothing.
TEST_F(ShellIntegrationTest, PrintedTextCannotForgeAReport) {
    use_shell("/bin/bash");
    auto pane = open_at_prompt();
    run(pane, "printf '\\033]6;file://ombrix/00000000000000000000000000000000/99/command/rm\\a'");
    run(pane, "printf '\\033]6;file://ombrix/00000000000000000000000000000000/98/prompt/9/\\a'");
    ASSERT_TRUE(pump_until([&] { return pane->commands().last_outcome().has_value(); }));
    EXPECT_EQ(pane->commands().last_outcome()->status, 0);
    EXPECT_NE(pane->commands().last_outcome()->command_line, "rm");
    EXPECT_EQ(pane->commands().activity(), terminal::ShellActivity::at_prompt);

    // The terminal library's own prompt property printed by a program marks a row at most.
    const std::size_t marks = pane->prompt_marks().rows().size();
    type(pane, "sleep 1; printf '\\033]666;vte.shell.precmd!\\033\\\\\\nforged\\n'; sleep 1\n");
    ASSERT_TRUE(pump_until([&] { return prompts_seen(pane) > 3; }));
    EXPECT_GE(pane->prompt_marks().rows().size(), marks + 1);
    EXPECT_LE(pane->prompt_marks().rows().size(), marks + 2);
}

// Where the terminal library has its own prompt property, prompts are marked from it, also for
// a shell without the hooks whose prompt signals it; older libraries know no such property.
TEST_F(ShellIntegrationTest, TheLibrarysOwnPromptPropertyMarksPrompts) {
    configure([](config::Config& c) {
        c.general.shell = "/bin/sh";
        c.terminal.shell_integration = false;
    });
    open_window();
    auto pane = focused();
    type(pane, "PS1=\"$(printf '\\033]666;vte.shell.precmd!\\033\\\\')marked$ \"\n");
    // The typed line itself shows "marked$" as the terminal echoes it; the new prompt is the
    // second. Typing on before it would echo the next line ahead of the prompt.
    ASSERT_TRUE(pump_until([&] {
        const std::string text = terminal_text(pane->terminal());
        const std::size_t first = text.find("marked$");
        return first != std::string::npos && text.find("marked$", first + 1) != std::string::npos;
    }));
    for (const std::string word : {"one", "two"}) {
        type(pane, ("echo " + word + "\n").c_str());
        ASSERT_TRUE(pump_until([&] {
            return terminal_text(pane->terminal()).find("\n" + word + "\nmarked$") !=
                   std::string::npos;
        }));
    }
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window())));
#if VTE_CHECK_VERSION(0, 78, 0)
    EXPECT_GE(pane->prompt_marks().rows().size(), 3u);
#else
    EXPECT_TRUE(pane->prompt_marks().rows().empty());
#endif
}

} // namespace
} // namespace ombrix::test
