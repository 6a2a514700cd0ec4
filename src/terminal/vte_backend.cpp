#include "terminal/vte_backend.hpp"

#include "terminal/search_pattern.hpp"
#include "terminal/terminal_settings.hpp"
#include "theme/color.hpp"
#include "util/signal.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <pcre2.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace ombrix::terminal {

namespace {

GdkRGBA to_gdk(const theme::Rgba& color) {
    return GdkRGBA{color.red, color.green, color.blue, color.alpha};
}

// A colour for the optional cursor and selection setters: none when missing or unparsable,
// which makes VTE fall back to its own default.
std::optional<GdkRGBA> optional_color(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    auto parsed = theme::parse_hex_color(*text);
    if (!parsed) {
        return std::nullopt;
    }
    return to_gdk(*parsed);
}

const GdkRGBA* pointer_or_null(const std::optional<GdkRGBA>& color) {
    return color ? &*color : nullptr;
}

// The palette sizes vte_terminal_set_colors accepts; any other count is a critical there.
bool palette_size_accepted(std::size_t count) {
    return count == 0 || count == 8 || count == 16 || count == 232 || count == 256;
}

// VTE searches row by row and, when wrapping, skips the row holding the current match (or the
// user's selection), so a pattern found only on that row (the single match in the buffer, or a
// new pattern typed over the previous match) is reported missing and the selection dropped.
// With the selection gone VTE searches the whole buffer, so one more pass finds it if it exists
// at all; without a selection the first pass already covered everything.
bool find_wrapping(VteTerminal* terminal, gboolean (*find)(VteTerminal*)) {
    // VTE's search needs the terminal's view: on a terminal taken out of its window (a pane
    // being closed) it crashes.
    if (!gtk_widget_get_realized(GTK_WIDGET(terminal))) {
        return false;
    }
    const bool skipped_a_row = vte_terminal_get_has_selection(terminal) != FALSE;
    if (find(terminal)) {
        return true;
    }
    return skipped_a_row && find(terminal) != FALSE;
}

// VTE matches each line on its own and lets a match take 65536 steps. A pattern with nested
// repeats, such as (a+)+$, spends all of them on every line it fails on: seconds per search of
// a long scrollback, with the window frozen. Compiled to machine code a step costs a fraction,
// and 512 of them are plenty for ordinary patterns on long lines (the machine code counts
// steps more coarsely than the interpreter), so a search stays short whatever was typed.
constexpr std::string_view bounded_match_prefix = "(*LIMIT_MATCH=512)";

struct RegexUnref {
    void operator()(VteRegex* regex) const { vte_regex_unref(regex); }
};
using RegexPtr = std::unique_ptr<VteRegex, RegexUnref>;

RegexPtr new_search_regex(std::string_view pattern, guint32 flags, GError** error = nullptr) {
    return RegexPtr(vte_regex_new_for_search(pattern.data(), static_cast<gssize>(pattern.size()),
                                             flags, error));
}

// The search regex for a pattern already checked to compile: bounded and compiled to machine
// code where PCRE2 can, else as given (VTE's own limit then applies). VTE matches with the
// partial flags, so the machine code is made for them too.
RegexPtr search_regex(const std::string& pattern, guint32 flags) {
    RegexPtr bounded = new_search_regex(std::string(bounded_match_prefix) + pattern, flags);
    if (bounded &&
        vte_regex_jit(bounded.get(),
                      PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_SOFT | PCRE2_JIT_PARTIAL_HARD,
                      nullptr)) {
        return bounded;
    }
    return new_search_regex(pattern, flags);
}

// Copies the selection once a primary-button release has ended it. The release is seen on
// its way in (capture phase), before VTE has finished the selection, so the copy waits for
// the next idle; the terminal may be gone by then.
void copy_finished_selections(VteTerminal* terminal, std::shared_ptr<bool> enabled) {
    GtkEventController* releases = gtk_event_controller_legacy_new();
    gtk_event_controller_set_propagation_phase(releases, GTK_PHASE_CAPTURE);
    connect<gboolean(GtkEventControllerLegacy*, GdkEvent*)>(
        releases, "event",
        [enabled = std::move(enabled), weak = GWeakPtr<VteTerminal>(terminal)](
            GtkEventControllerLegacy*, GdkEvent* event) -> gboolean {
            if (!*enabled || gdk_event_get_event_type(event) != GDK_BUTTON_RELEASE ||
                gdk_button_event_get_button(event) != GDK_BUTTON_PRIMARY) {
                return FALSE;
            }
            g_idle_add_full(
                G_PRIORITY_DEFAULT_IDLE,
                [](gpointer data) -> gboolean {
                    std::unique_ptr<GWeakPtr<VteTerminal>> target(
                        static_cast<GWeakPtr<VteTerminal>*>(data));
                    auto alive = target->get();
                    if (alive && vte_terminal_get_has_selection(alive.get())) {
                        vte_terminal_copy_clipboard_format(alive.get(), VTE_FORMAT_TEXT);
                    }
                    return G_SOURCE_REMOVE;
                },
                new GWeakPtr<VteTerminal>(weak), nullptr);
            return FALSE;
        });
    gtk_widget_add_controller(GTK_WIDGET(terminal), releases);
}

} // namespace

VteBackend::VteBackend(VteTerminal* terminal, double opacity)
    : terminal_(ref(terminal)), font_scale_(std::make_shared<double>(1.0)),
      opacity_(std::make_shared<double>(opacity)), copy_on_select_(std::make_shared<bool>(false)) {
    copy_finished_selections(terminal, copy_on_select_);
}

GtkWidget* VteBackend::widget() const {
    return GTK_WIDGET(terminal_.get());
}

void VteBackend::apply_theme(const theme::Theme& theme) {
    auto background = theme::parse_hex_color(theme.background);
    auto foreground = theme::parse_hex_color(theme.foreground);
    if (!background || !foreground) {
        return;
    }
    std::vector<GdkRGBA> palette;
    palette.reserve(theme.palette.size());
    for (const auto& text : theme.palette) {
        auto color = theme::parse_hex_color(text);
        if (!color) {
            return;
        }
        palette.push_back(to_gdk(*color));
    }

    GdkRGBA bg = to_gdk(*background);
    GdkRGBA fg = to_gdk(*foreground);
    if (*opacity_ < 1.0) {
        bg.alpha = static_cast<float>(*opacity_);
    }
    VteTerminal* vte = terminal_.get();
    // Validated themes always carry 16 colours; a count VTE rejects would only raise a
    // critical there and change nothing, so it is skipped here instead.
    if (palette_size_accepted(palette.size())) {
        vte_terminal_set_colors(vte, &fg, &bg, palette.empty() ? nullptr : palette.data(),
                                palette.size());
    }

    auto cursor = optional_color(theme.cursor);
    vte_terminal_set_color_cursor(vte, pointer_or_null(cursor));
    auto cursor_foreground = optional_color(theme.cursor_foreground);
    vte_terminal_set_color_cursor_foreground(vte, pointer_or_null(cursor_foreground));
    auto selection_background = optional_color(theme.selection_background);
    vte_terminal_set_color_highlight(vte, pointer_or_null(selection_background));
    auto selection_foreground = optional_color(theme.selection_foreground);
    vte_terminal_set_color_highlight_foreground(vte, pointer_or_null(selection_foreground));
}

void VteBackend::set_font(const std::string& family, double size_points) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family.c_str());
    // Pango refuses negative sizes with a critical; a configured size is never negative after
    // normalisation, so this only guards against values set from elsewhere.
    pango_font_description_set_size(
        description, std::max<std::int32_t>(0, font_size_to_pango_units(size_points)));
    // The boxed property stores its own copy.
    g_object_set(terminal_.get(), "font-desc", description, nullptr);
    pango_font_description_free(description);
}

void VteBackend::set_cursor(std::string_view shape, std::string_view blink) {
    vte_terminal_set_cursor_shape(terminal_.get(),
                                  static_cast<VteCursorShape>(map_cursor_shape(shape)));
    vte_terminal_set_cursor_blink_mode(terminal_.get(),
                                       static_cast<VteCursorBlinkMode>(map_cursor_blink(blink)));
}

void VteBackend::set_scrollback_lines(std::int64_t lines) {
    vte_terminal_set_scrollback_lines(terminal_.get(), static_cast<glong>(lines));
}

void VteBackend::set_audible_bell(bool enabled) {
    vte_terminal_set_audible_bell(terminal_.get(), enabled ? TRUE : FALSE);
}

void VteBackend::set_line_spacing(double factor) {
    // The property's own bounds are the range VTE accepts (a value outside is a critical).
    auto* bounds = G_PARAM_SPEC_DOUBLE(
        g_object_class_find_property(G_OBJECT_GET_CLASS(terminal_.get()), "cell-height-scale"));
    double scale = std::isnan(factor) ? 1.0 : std::clamp(factor, bounds->minimum, bounds->maximum);
    vte_terminal_set_cell_height_scale(terminal_.get(), scale);
}

// VTE makes its clipboards when the widget is realized and reaches for them unchecked: before
// that (a pane not yet shown) copying, pasting or selecting would crash, so they do nothing.
void VteBackend::copy() {
    if (gtk_widget_get_realized(GTK_WIDGET(terminal_.get()))) {
        vte_terminal_copy_clipboard_format(terminal_.get(), VTE_FORMAT_TEXT);
    }
}

void VteBackend::paste() {
    if (gtk_widget_get_realized(GTK_WIDGET(terminal_.get()))) {
        vte_terminal_paste_clipboard(terminal_.get());
    }
}

void VteBackend::select_all() {
    if (gtk_widget_get_realized(GTK_WIDGET(terminal_.get()))) {
        vte_terminal_select_all(terminal_.get());
    }
}

bool VteBackend::search(const std::string& text, bool match_case, bool regex) {
    VteTerminal* vte = terminal_.get();
    search_error_.clear();
    if (text.empty()) {
        clear_search();
        return false;
    }
    const std::string pattern = search_pattern(text, regex);
    // VTE requires multi-line mode for search regexes and warns about any regex without it.
    guint32 flags = PCRE2_MULTILINE;
    if (!match_case) {
        flags |= PCRE2_CASELESS;
    }
    // Compiled as typed first, so an error names the place in the user's own pattern.
    GErrorHolder error;
    if (!new_search_regex(pattern, flags, error)) {
        search_error_ = error.message();
        return false;
    }
    RegexPtr compiled = search_regex(pattern, flags);
    if (!compiled) {
        return false;
    }
    // The terminal keeps its own reference.
    vte_terminal_search_set_regex(vte, compiled.get(), 0);
    const bool found = find_wrapping(vte, &vte_terminal_search_find_next);
    // VTE leaves the previous match selected when nothing is found; it would look like a
    // match of the new pattern.
    if (!found) {
        vte_terminal_unselect_all(vte);
    }
    return found;
}

bool VteBackend::search_next() {
    return find_wrapping(terminal_.get(), &vte_terminal_search_find_next);
}

bool VteBackend::search_previous() {
    return find_wrapping(terminal_.get(), &vte_terminal_search_find_previous);
}

void VteBackend::clear_search() {
    // The match is shown as the selection, which dropping the regex alone leaves in place.
    vte_terminal_search_set_regex(terminal_.get(), nullptr, 0);
    vte_terminal_unselect_all(terminal_.get());
}

std::int64_t VteBackend::searched_rows() const {
    // VTE's scroll range counts rows.
    GtkAdjustment* rows = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(terminal_.get()));
    return rows ? static_cast<std::int64_t>(gtk_adjustment_get_upper(rows) -
                                            gtk_adjustment_get_lower(rows))
                : 0;
}

std::optional<std::int64_t> VteBackend::foreground_process_group() const {
    VtePty* pty = vte_terminal_get_pty(terminal_.get());
    const int fd = pty != nullptr ? vte_pty_get_fd(pty) : -1;
    if (fd < 0) {
        return std::nullopt;
    }
    const pid_t group = tcgetpgrp(fd);
    if (group <= 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(group);
}

void VteBackend::set_font_scale(double factor) {
    *font_scale_ = factor;
    vte_terminal_set_font_scale(terminal_.get(), factor);
}

void VteBackend::zoom_in() {
    set_font_scale(zoom_in_step(*font_scale_));
}

void VteBackend::zoom_out() {
    set_font_scale(zoom_out_step(*font_scale_));
}

void VteBackend::zoom_reset() {
    set_font_scale(zoom_reset_factor);
}

// VTE 0.78 moved the title and the directory report into terminal properties and deprecated
// the old getters; both give the same texts.
std::optional<std::string> VteBackend::window_title() const {
#if VTE_CHECK_VERSION(0, 78, 0)
    std::size_t size = 0;
    const char* title =
        vte_terminal_get_termprop_string_by_id(terminal_.get(), VTE_PROPERTY_ID_XTERM_TITLE, &size);
    if (title == nullptr) {
        return std::nullopt;
    }
    return std::string(title, size);
#else
    const char* title = vte_terminal_get_window_title(terminal_.get());
    if (title == nullptr) {
        return std::nullopt;
    }
    return std::string(title);
#endif
}

namespace {

enum class ReportedAddress { directory, file };

// The address the shell last reported for its directory (OSC 7) or current file (OSC 6), as
// the terminal stores it; none when it reported none.
std::optional<std::string> reported_address(VteTerminal* terminal, ReportedAddress which) {
#if VTE_CHECK_VERSION(0, 78, 0)
    std::unique_ptr<GUri, decltype(&g_uri_unref)> reported(
        vte_terminal_ref_termprop_uri_by_id(terminal, which == ReportedAddress::directory
                                                          ? VTE_PROPERTY_ID_CURRENT_DIRECTORY_URI
                                                          : VTE_PROPERTY_ID_CURRENT_FILE_URI),
        &g_uri_unref);
    if (!reported) {
        return std::nullopt;
    }
    const GCharPtr uri(g_uri_to_string(reported.get()));
    return std::string(uri.get());
#else
    const char* uri = which == ReportedAddress::directory
                          ? vte_terminal_get_current_directory_uri(terminal)
                          : vte_terminal_get_current_file_uri(terminal);
    if (uri == nullptr) {
        return std::nullopt;
    }
    return std::string(uri);
#endif
}

} // namespace

std::optional<std::string> VteBackend::current_directory() const {
    auto uri = reported_address(terminal_.get(), ReportedAddress::directory);
    if (!uri) {
        return std::nullopt;
    }
    // Shells report "file://HOST/percent-encoded/path"; the pane needs the local path.
    return directory_from_uri(*uri);
}

std::optional<std::string> VteBackend::current_file_address() const {
    return reported_address(terminal_.get(), ReportedAddress::file);
}

std::int64_t VteBackend::cursor_row() const {
    glong column = 0;
    glong row = 0;
    vte_terminal_get_cursor_position(terminal_.get(), &column, &row);
    return row;
}

ScrollState VteBackend::scroll_state() const {
    GtkAdjustment* adjustment = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(terminal_.get()));
    if (adjustment == nullptr) {
        return {};
    }
    return ScrollState{.lower = gtk_adjustment_get_lower(adjustment),
                       .upper = gtk_adjustment_get_upper(adjustment),
                       .page = gtk_adjustment_get_page_size(adjustment),
                       .top = gtk_adjustment_get_value(adjustment)};
}

void VteBackend::scroll_to(double row) {
    if (GtkAdjustment* adjustment =
            gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(terminal_.get()))) {
        gtk_adjustment_set_value(adjustment, row);
    }
}

} // namespace ombrix::terminal
