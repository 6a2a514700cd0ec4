#include "terminal/shell_launch.hpp"

#include "terminal/banner.hpp"
#include "terminal/environment.hpp"
#include "terminal/exit_notice.hpp"
#include "terminal/shell_report.hpp"
#include "util/poll.hpp"
#include "util/signal.hpp"
#include "util/translation.hpp"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ombrix::terminal {

namespace {

// Owned by the pending spawn: called once with the process id or the error.
struct SpawnData {
    std::function<void(GPid pid, GError* error)> done;
};

void on_spawned(VteTerminal* /*terminal*/, GPid pid, GError* error, gpointer user_data) {
    std::unique_ptr<SpawnData> data(static_cast<SpawnData*>(user_data));
    data->done(pid, error);
}

// A NULL-terminated array of pointers into strings that outlive it.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (auto& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

void feed_welcome_banner(VteTerminal* terminal) {
    const std::string banner = welcome_banner();
    vte_terminal_feed(terminal, banner.data(), static_cast<gssize>(banner.size()));
}

void launch_shell(const PaneRef& pane, ChildExitedHandler on_child_exited,
                  const std::optional<Environment>& inherited) {
    VteTerminal* vte = pane->terminal();

    // A shell with hooks gets a secret of its own; the reports that carry it are its.
    const std::optional<std::string> token =
        pane->integrate_shell_ ? new_report_token() : std::nullopt;
    Launch launch = build_launch(pane->shell_, pane->shell_name_, pane->args_, pane->login_shell_,
                                 inherited, token);
    pane->report_token_ = launch.reports ? token : std::nullopt;

    std::weak_ptr<TerminalPane> weak = pane;
    const auto started = std::chrono::steady_clock::now();
    pane->terminal_connections_.push_back(connect_scoped<void(VteTerminal*, int)>(
        vte, "child-exited",
        [weak, started, on_exit = std::move(on_child_exited)](VteTerminal* terminal, int status) {
            // No strong hold across the call: the handler may remove the pane and with it
            // the last reference to this terminal.
            if (auto exited = weak.lock()) {
                exited->shell_exited_ = true;
                // A launched command that failed at once would take the reason with its tab:
                // the pane stays with a line saying how it ended.
                const auto ran_for = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - started);
                if (!exited->login_shell_) {
                    if (auto notice = early_failure_notice(status, ran_for)) {
                        const std::string line = "\r\n\033[1m" + *notice + "\033[0m\r\n";
                        vte_terminal_feed(terminal, line.data(), static_cast<gssize>(line.size()));
                        return;
                    }
                }
            } else {
                return;
            }
            if (on_exit) {
                on_exit();
            }
        }));

    feed_welcome_banner(vte);

    // The pane may be gone by the time the program starts, or the spawn completes (VTE then
    // calls back with a null terminal), so it is held weakly.
    auto start = [weak, launch = std::move(launch)]() mutable {
        auto pane = weak.lock();
        if (!pane) {
            return;
        }
        auto argv = c_strings(launch.argv);
        auto envv = c_strings(launch.envv);
        auto* data = new SpawnData{[weak](GPid pid, GError* error) {
            auto spawned = weak.lock();
            if (!spawned) {
                // Closed while spawning; VTE itself hangs up on a child nobody wants.
                return;
            }
            if (error != nullptr) {
                std::fprintf(stderr, "%s\n",
                             util::format(_("Failed to spawn shell: %s"), error->message).c_str());
                std::fflush(stderr);
                return;
            }
            spawned->child_pid_ = static_cast<std::uint32_t>(pid);
        }};
        // VTE copies argv and envv before returning. envv is the whole environment: merged
        // into the inherited one, the variables it leaves out would still reach the child.
        vte_terminal_spawn_async(
            pane->terminal(), VTE_PTY_DEFAULT, pane->cwd_.c_str(), argv.data(), envv.data(),
            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | VTE_SPAWN_NO_PARENT_ENVV), nullptr,
            nullptr, nullptr, -1, nullptr, &on_spawned, data);
    };
    if (pane->login_shell_ || gtk_widget_get_width(GTK_WIDGET(vte)) > 0) {
        start();
        return;
    }
    // A command (vim, htop) reads the terminal's size once as it starts: it waits until the
    // window has laid the terminal out, or a second at most (a window never shown).
    util::poll_then(
        std::chrono::milliseconds(10), 100,
        [weak] {
            auto waiting = weak.lock();
            return waiting && gtk_widget_get_width(GTK_WIDGET(waiting->terminal())) == 0;
        },
        std::move(start));
}

} // namespace ombrix::terminal
