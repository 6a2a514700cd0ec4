#include "terminal/terminal_pane.hpp"

#include "terminal/process.hpp"
#include "terminal/shell.hpp"
#include "terminal/shell_report.hpp"
#include "util/heap.hpp"
#include "util/signal.hpp"

#include <atomic>

namespace ombrix::terminal {

namespace {
constexpr const char* focused_class = "ombrix-pane-focused";
} // namespace

std::uint64_t next_pane_id() {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

TerminalPane::TerminalPane(VteBackend backend, GObjectPtr<GtkWidget> container, std::uint64_t id,
                           ShellChoice shell, std::string cwd)
    : backend_(std::move(backend)), container_(std::move(container)), id_(id),
      shell_(std::move(shell.shell)), shell_name_(std::move(shell.shell_name)),
      args_(std::move(shell.args)), title_(shell_name_), cwd_(std::move(cwd)) {}

bool TerminalPane::shell_holds_terminal() const {
    if (child_pid_ == 0) {
        return true;
    }
    const auto group = backend_.foreground_process_group();
    // The shell leads its own process group.
    return !group || *group == static_cast<std::int64_t>(child_pid_);
}

bool TerminalPane::busy() const {
    if (child_pid_ == 0 || shell_exited_) {
        return false;
    }
    if (!shell_holds_terminal()) {
        return true;
    }
    switch (commands_.activity()) {
    case ShellActivity::running:
        return true;
    case ShellActivity::at_prompt:
        if (auto jobs = commands_.jobs_at_prompt()) {
            // The count is from the prompt: jobs that ended since are not waited for.
            return *jobs > 0 && has_jobs(child_pid_);
        }
        break;
    case ShellActivity::unreported:
        break;
    }
    // A background or stopped job is a child in a group of its own.
    return has_jobs(child_pid_);
}

bool TerminalPane::jump_to_prompt(JumpDirection direction) {
    auto target = prompt_jump_target(prompt_marks_.rows(), backend_.scroll_state(), direction);
    if (!target) {
        return false;
    }
    backend_.scroll_to(*target);
    return true;
}

void TerminalPane::add_activity_listener(ActivityListener listener) {
    activity_listeners_.push_back(std::move(listener));
}

void TerminalPane::mark_prompt() {
    prompt_marks_.add(backend_.cursor_row());
    prompt_marks_.forget_before(static_cast<std::int64_t>(backend_.scroll_state().lower));
}

void TerminalPane::read_report() {
    if (!report_token_) {
        return;
    }
    auto address = backend_.current_file_address();
    if (!address) {
        return;
    }
    auto report = parse_shell_report(*address, *report_token_);
    if (!report) {
        return;
    }
    const auto now = CommandTracker::Clock::now();
    std::optional<CommandOutcome> ended;
    if (const auto* prompt = std::get_if<PromptReport>(&*report)) {
        ended = commands_.on_prompt(*prompt, now);
#if !VTE_CHECK_VERSION(0, 78, 0)
        // Newer terminals mark prompts from their own shell property (see connect_tracking).
        mark_prompt();
#endif
    } else {
        commands_.on_command(std::get<CommandReport>(*report), now);
    }
    for (const auto& listener : activity_listeners_) {
        listener(ended);
    }
}

void TerminalPane::set_focus_mark(bool marked) {
    focused_ = marked;
    if (marked) {
        gtk_widget_add_css_class(container_.get(), focused_class);
    } else {
        gtk_widget_remove_css_class(container_.get(), focused_class);
    }
}

void TerminalPane::grab_focus() {
    gtk_widget_grab_focus(backend_.widget());
}

void TerminalPane::add_title_listener(TitleListener listener) {
    title_listeners_.push_back(std::move(listener));
}

void TerminalPane::add_directory_listener(std::function<void()> listener) {
    directory_listeners_.push_back(std::move(listener));
}

namespace {

void configure_widget(VteTerminal* vte) {
    GtkWidget* widget = GTK_WIDGET(vte);
    gtk_widget_set_hexpand(widget, TRUE);
    gtk_widget_set_vexpand(widget, TRUE);
    gtk_widget_set_halign(widget, GTK_ALIGN_FILL);
    gtk_widget_set_valign(widget, GTK_ALIGN_FILL);
    g_object_set(vte, "pointer-autohide", TRUE, nullptr);
    vte_terminal_set_scroll_on_keystroke(vte, TRUE);
    vte_terminal_set_scroll_on_output(vte, FALSE);
    vte_terminal_set_enable_sixel(vte, TRUE);
    vte_terminal_search_set_wrap_around(vte, TRUE);
}

// Everything of the configuration a terminal shows except its colours: at creation and on
// every re-application.
void apply_settings(VteBackend& backend, const config::Config& config) {
    backend.set_font(config.appearance.font_family, config.appearance.font_size);
    backend.set_line_spacing(config.appearance.line_spacing);
    backend.set_cursor(config.appearance.cursor_shape, config.appearance.cursor_blink);
    backend.set_scrollback_lines(config.terminal.scrollback_lines);
    backend.set_audible_bell(config.terminal.audible_bell);
    backend.set_copy_on_select(config.terminal.copy_on_select);
}

} // namespace

// Title and directory tracking. The handlers use the pane directly: the connections are the
// pane's own (terminal_connections_) and end when it goes, so none runs on a pane that is gone.
void TerminalPane::connect_tracking() {
    VteTerminal* vte = terminal();
    terminal_connections_.push_back(
        connect_scoped<void(VteTerminal*)>(vte, "window-title-changed", [this](VteTerminal*) {
            auto title = backend_.window_title();
            if (!title || title->empty()) {
                return;
            }
            title_ = std::move(*title);
            for (const auto& listener : title_listeners_) {
                listener(title_);
            }
        }));
    terminal_connections_.push_back(connect_scoped<void(VteTerminal*, GParamSpec*)>(
        vte, "notify::current-directory-uri", [this](VteTerminal*, GParamSpec*) {
            if (auto directory = backend_.current_directory()) {
                cwd_ = std::move(*directory);
                cwd_reported_ = true;
                for (const auto& listener : directory_listeners_) {
                    listener();
                }
            }
        }));
}

// The shell's reports and prompts. They come in the terminal's output stream, read by the
// terminal in batches: a report is seen once the batch that holds it has been taken in, with
// the cursor where the batch left it. A shell waits for input right after its prompt, so the
// batch with a prompt's report ends at that prompt, even after long output.
void TerminalPane::connect_tracking_reports() {
    VteTerminal* vte = terminal();
#if VTE_CHECK_VERSION(0, 78, 0)
    terminal_connections_.push_back(connect_scoped<void(VteTerminal*, const char*)>(
        vte, "termprop-changed::" VTE_TERMPROP_CURRENT_FILE_URI,
        [this](VteTerminal*, const char*) { read_report(); }));
    // The terminal's own shell property marks prompts: from the terminal's hooks and from any
    // other shell script that signals it.
    terminal_connections_.push_back(connect_scoped<void(VteTerminal*, const char*)>(
        vte, "termprop-changed::" VTE_TERMPROP_SHELL_PRECMD,
        [this](VteTerminal*, const char*) { mark_prompt(); }));
#else
    terminal_connections_.push_back(connect_scoped<void(VteTerminal*)>(
        vte, "current-file-uri-changed", [this](VteTerminal*) { read_report(); }));
#endif
}

PaneRef create_terminal_pane(const config::Config& config, const theme::Theme& theme,
                             const std::optional<std::string>& shell_override,
                             const std::optional<std::string>& directory_override,
                             const std::optional<CommandChoice>& command) {
    const std::uint64_t id = next_pane_id();

    // VTE sets aside 6 blocks of 64 KiB per terminal for the scrollback it moves to disk,
    // untouched until the scrollback first overflows. Taken from heap pages that earlier
    // work (drawing, layout) wrote to and freed, they would count as resident from the
    // start; given back first, they cost nothing until used.
    util::release_free_heap_pages();
    auto terminal = ref_sink(VTE_TERMINAL(vte_terminal_new()));
    configure_widget(terminal.get());

    VteBackend backend(terminal.get(), config.appearance.opacity);
    backend.apply_theme(theme);
    apply_settings(backend, config);

    ShellChoice choice =
        command ? command->program : resolve_shell(shell_override, config.general.shell);
    // The override (a split's directory) may name a directory that has gone since; the choice
    // falls back to the configured or home directory then.
    std::string working_directory =
        choose_working_directory(directory_override, config.general.working_directory);

    auto container = ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
    gtk_widget_set_hexpand(container.get(), TRUE);
    gtk_widget_set_vexpand(container.get(), TRUE);
    gtk_widget_set_halign(container.get(), GTK_ALIGN_FILL);
    gtk_widget_set_valign(container.get(), GTK_ALIGN_FILL);
    GtkWidget* overlay = gtk_overlay_new();
    gtk_widget_set_hexpand(overlay, TRUE);
    gtk_widget_set_vexpand(overlay, TRUE);
    gtk_overlay_set_child(GTK_OVERLAY(overlay), GTK_WIDGET(terminal.get()));
    gtk_box_append(GTK_BOX(container.get()), overlay);

    PaneRef pane(new TerminalPane(std::move(backend), std::move(container), id, std::move(choice),
                                  std::move(working_directory)));
    pane->overlay_ = overlay;
    pane->login_shell_ = !command || command->login_shell;
    pane->integrate_shell_ = config.terminal.shell_integration;
    pane->connect_tracking();
    pane->connect_tracking_reports();
    return pane;
}

void apply_terminal_settings(TerminalPane& pane, const config::Config& config) {
    apply_settings(pane.backend(), config);
}

} // namespace ombrix::terminal
