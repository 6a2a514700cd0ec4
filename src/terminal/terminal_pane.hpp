#pragma once

#include "config/config.hpp"
#include "terminal/command.hpp"
#include "terminal/command_tracker.hpp"
#include "terminal/environment.hpp"
#include "terminal/prompt_marks.hpp"
#include "terminal/shell.hpp"
#include "terminal/vte_backend.hpp"
#include "theme/theme.hpp"
#include "util/gobject_ptr.hpp"
#include "util/signal.hpp"

#include <cstdint>
#include <functional>
#include <gtk/gtk.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ombrix::terminal {

class TerminalPane;
using PaneRef = std::shared_ptr<TerminalPane>;
// Called once when the pane's shell exits. The owner of the pane (the tab manager) decides
// whether the pane or its whole tab goes.
using ChildExitedHandler = std::function<void()>;
// Called with the pane's new title after the shell changed it.
using TitleListener = std::function<void(const std::string& title)>;
// Called after each report of the shell's hooks, with the outcome of the command line that a
// prompt ended (none for other reports).
using ActivityListener = std::function<void(const std::optional<CommandOutcome>& ended)>;

// One terminal with its shell: a leaf of a tab's pane tree. Shared by the tree, the tab
// list's look-ups and (weakly) the terminal's own signal handlers. Its shell, title,
// directory and process are set by the pane itself (create_terminal_pane, launch_shell and
// the terminal's signals); the tree that holds it moves the focus mark.
class TerminalPane {
public:
    TerminalPane(const TerminalPane&) = delete;
    TerminalPane& operator=(const TerminalPane&) = delete;

    std::uint64_t id() const { return id_; }
    // The shell program, its last path component and its arguments.
    const std::string& shell() const { return shell_; }
    const std::string& shell_name() const { return shell_name_; }
    const std::vector<std::string>& args() const { return args_; }
    // Whether the program is a login shell rather than a launch's command; a login shell's
    // path goes into the child's SHELL.
    bool login_shell() const { return login_shell_; }
    // The shell's last non-empty title; the shell name until it sets one.
    const std::string& title() const { return title_; }
    // The shell's working directory as last reported; the start directory until then.
    const std::string& cwd() const { return cwd_; }
    // Whether cwd() is what the shell reported (not only where it started).
    bool cwd_reported() const { return cwd_reported_; }
    // The shell's process id; 0 until the spawn completed (and for good if it failed).
    std::uint32_t child_pid() const { return child_pid_; }
    // Whether the shell itself holds the terminal (it is at its prompt), not a program it
    // started in the foreground. True while that cannot be told (no shell yet).
    bool shell_holds_terminal() const;
    // Whether the shell has exited (its exit handler has run or is running).
    bool shell_exited() const { return shell_exited_; }
    // Whether the pane carries its tab's focus mark.
    bool focused() const { return focused_; }
    // Whether the shell runs something the user may not want to lose: a program holding the
    // terminal, a command line it reports running, or a job of the user's. At a reported
    // prompt the jobs are the ones the shell counts (its own helpers in groups of their own,
    // such as prompt daemons, are not); without reports every child in a group of its own.
    bool busy() const;

    // Whether the shell was started with the integration hooks (shell_integration.hpp).
    bool reports_commands() const { return report_token_.has_value(); }
    // What the hooks reported: the running command line, the last outcome.
    const CommandTracker& commands() const { return commands_; }
    // The rows of the prompts the shell showed.
    const PromptMarks& prompt_marks() const { return prompt_marks_; }
    // Scrolls the view to the previous or next prompt; false when there is none that way.
    bool jump_to_prompt(JumpDirection direction);
    void add_activity_listener(ActivityListener listener);

    VteTerminal* terminal() const { return backend_.terminal(); }
    // The vertical box holding the terminal: the widget placed in the pane tree.
    GtkWidget* container() const { return container_.get(); }
    // The overlay inside the container whose main child is the terminal: where the window
    // lays what floats over the terminal (its scrollbar).
    GtkWidget* overlay() const { return overlay_; }
    VteBackend& backend() { return backend_; }
    const VteBackend& backend() const { return backend_; }

    // Sets or clears the focus mark: the flag and the CSS class "ombrix-pane-focused".
    void set_focus_mark(bool marked);
    // Gives the keyboard focus to the terminal.
    void grab_focus();
    // Listeners run in the order added, after the pane's own title is updated.
    void add_title_listener(TitleListener listener);
    // Run after the shell reported a new working directory.
    void add_directory_listener(std::function<void()> listener);

private:
    TerminalPane(VteBackend backend, GObjectPtr<GtkWidget> container, std::uint64_t id,
                 ShellChoice shell, std::string cwd);
    void connect_tracking();
    void connect_tracking_reports();
    // A new "current file" address: a report when it is one of the shell's.
    void read_report();
    // The shell's prompt is on the cursor's row.
    void mark_prompt();

    friend PaneRef create_terminal_pane(const config::Config& config, const theme::Theme& theme,
                                        const std::optional<std::string>& shell_override,
                                        const std::optional<std::string>& directory_override,
                                        const std::optional<CommandChoice>& command);
    friend void launch_shell(const PaneRef& pane, ChildExitedHandler on_child_exited,
                             const std::optional<Environment>& inherited);

    VteBackend backend_;
    GObjectPtr<GtkWidget> container_;
    GtkWidget* overlay_ = nullptr; // owned by container_
    std::uint64_t id_;
    std::string shell_;
    std::string shell_name_;
    std::vector<std::string> args_;
    bool login_shell_ = true;
    std::string title_;
    std::string cwd_;
    std::uint32_t child_pid_ = 0;
    bool shell_exited_ = false;
    bool focused_ = false;
    bool cwd_reported_ = false;
    // Whether a new shell gets the integration hooks (the configuration when the pane was made).
    bool integrate_shell_ = false;
    // The secret the shell's reports carry; none when it has no hooks.
    std::optional<std::string> report_token_;
    CommandTracker commands_;
    PromptMarks prompt_marks_;
    std::vector<ActivityListener> activity_listeners_;
    std::vector<TitleListener> title_listeners_;
    std::vector<std::function<void()>> directory_listeners_;
    // Handlers on the terminal, ended with the pane: a terminal that outlives its pane (VTE
    // emits "child-exited" while disposing) never calls back into freed state.
    std::vector<ScopedConnection> terminal_connections_;
};

// The next process-wide pane id (1, 2, ...; never reused).
std::uint64_t next_pane_id();

// Builds and configures a terminal from the configuration and theme, settles shell and
// working directory, wires title/directory tracking. A launch's command replaces the shell.
// Does not start the shell (see launch_shell in shell_launch.hpp) and adds no window parts
// (see ui/pane/pane_factory).
PaneRef create_terminal_pane(const config::Config& config, const theme::Theme& theme,
                             const std::optional<std::string>& shell_override,
                             const std::optional<std::string>& directory_override,
                             const std::optional<CommandChoice>& command = std::nullopt);

// Re-applies font, cursor, scrollback and bell from the configuration (zoom is kept).
void apply_terminal_settings(TerminalPane& pane, const config::Config& config);

} // namespace ombrix::terminal
