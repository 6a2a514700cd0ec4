#pragma once

#include "terminal/prompt_marks.hpp"
#include "theme/theme.hpp"
#include "util/gobject_ptr.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vte/vte.h>

namespace ombrix::terminal {

// The operations the rest of the window performs on a terminal, in a fixed order. The search
// bar holds its target through this interface.
class TerminalBackend {
public:
    virtual ~TerminalBackend() = default;
    virtual GtkWidget* widget() const = 0;
    virtual void apply_theme(const theme::Theme& theme) = 0;
    virtual void set_font(const std::string& family, double size_points) = 0;
    virtual void set_cursor(std::string_view shape, std::string_view blink) = 0;
    virtual void set_scrollback_lines(std::int64_t lines) = 0;
    virtual void set_audible_bell(bool enabled) = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
    virtual void select_all() = 0;
    // Selects the first match; false when nothing matches or the pattern is invalid (then
    // search_error says why and the previous search stays in force).
    virtual bool search(const std::string& text, bool match_case, bool regex) = 0;
    // Why the last search's pattern could not be used; empty when it could.
    virtual const std::string& search_error() const = 0;
    virtual bool search_next() = 0;
    virtual bool search_previous() = 0;
    virtual void clear_search() = 0;
    // The rows a search goes through: the scrollback and the screen.
    virtual std::int64_t searched_rows() const = 0;
    // The process group that holds the terminal (the shell's own at its prompt, a program's
    // while it runs in the foreground); none before the shell started or when unknown.
    virtual std::optional<std::int64_t> foreground_process_group() const = 0;
    virtual void zoom_in() = 0;
    virtual void zoom_out() = 0;
    virtual void zoom_reset() = 0;
    virtual double font_scale() const = 0;
    virtual std::optional<std::string> window_title() const = 0;
    virtual std::optional<std::string> current_directory() const = 0;
    // The "current file" address the shell last set; none when it set none.
    virtual std::optional<std::string> current_file_address() const = 0;
    // The cursor's row, counted as the scroll state counts rows.
    virtual std::int64_t cursor_row() const = 0;
    virtual ScrollState scroll_state() const = 0;
    // Makes row the first row in view.
    virtual void scroll_to(double row) = 0;
};

// The terminal view over one VteTerminal. Copies share the widget and the cells.
class VteBackend final : public TerminalBackend {
public:
    // Takes a reference to the terminal; opacity is the configured background opacity.
    VteBackend(VteTerminal* terminal, double opacity);

    GtkWidget* widget() const override;
    VteTerminal* terminal() const { return terminal_.get(); }
    void apply_theme(const theme::Theme& theme) override;
    void set_font(const std::string& family, double size_points) override;
    void set_cursor(std::string_view shape, std::string_view blink) override;
    void set_scrollback_lines(std::int64_t lines) override;
    void set_audible_bell(bool enabled) override;
    void copy() override;
    void paste() override;
    void select_all() override;
    bool search(const std::string& text, bool match_case, bool regex) override;
    const std::string& search_error() const override { return search_error_; }
    bool search_next() override;
    bool search_previous() override;
    void clear_search() override;
    std::int64_t searched_rows() const override;
    std::optional<std::int64_t> foreground_process_group() const override;
    void zoom_in() override;
    void zoom_out() override;
    void zoom_reset() override;
    double font_scale() const override { return *font_scale_; }
    std::optional<std::string> window_title() const override;
    std::optional<std::string> current_directory() const override;
    std::optional<std::string> current_file_address() const override;
    std::int64_t cursor_row() const override;
    ScrollState scroll_state() const override;
    void scroll_to(double row) override;

    double opacity() const { return *opacity_; }
    void set_opacity(double opacity) { *opacity_ = opacity; }
    // The height of a line as a multiple of the font's, within what VTE accepts (1.0 for a
    // value that is not a number).
    void set_line_spacing(double factor);
    // Whether a finished mouse selection goes to the clipboard as text.
    void set_copy_on_select(bool enabled) { *copy_on_select_ = enabled; }

private:
    void set_font_scale(double factor);

    GObjectPtr<VteTerminal> terminal_;
    std::shared_ptr<double> font_scale_;
    std::shared_ptr<double> opacity_;
    std::shared_ptr<bool> copy_on_select_;
    std::string search_error_;
};

} // namespace ombrix::terminal
