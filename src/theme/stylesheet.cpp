#include "theme/stylesheet.hpp"

#include "theme/color.hpp"
#include "theme/contrast.hpp"
#include "util/unicode.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <glib.h>
#include <span>
#include <string>
#include <vector>

namespace ombrix::theme {
namespace {

// The rules as written by hand: selectors separated by ", ", declarations by "; ", "[n]" marks
// substitution slot n. Shorthands expanded when the template is built:
//   a selector "P" or "P x": the four preferences-dialog roots, each followed by " x";
//   a declaration "Z": no padding or margin at all; "T": no background of any kind.
// GTK's CSS has no "!important" (such declarations are rejected with a warning), and this
// stylesheet's provider already sits at user priority, above the theme's own rules.
struct RuleSource {
    std::string_view selectors;
    std::string_view declarations;
};

// clang-format off
constexpr RuleSource rule_sources[] = {
    // 1
    {"window, window > contents, window.ombrix-window, window.ombrix-window > contents, .ombrix-window, headerbar, headerbar.default-decoration, headerbar.ombrix-header, .ombrix-header, tabbar, tabbar tab, tab, .ombrix-sidebar, .ombrix-searchbar, button, togglebutton, entry, searchentry, label, dropdown, popover, dialog, dialog > contents, messagedialog, preferencesdialog",
     "font-family: \"[0]\", \"Poppins\", sans-serif"},
    // 2
    {"window, window > contents, window.ombrix-window, window.ombrix-window > contents, .ombrix-window, dialog, dialog > contents, messagedialog, preferencesdialog",
     "background-color: [1]; color: [2]; border-radius: 4px"},
    // 3
    {"headerbar, headerbar.default-decoration, headerbar.ombrix-header, .ombrix-header",
     "background-color: [1]; background-image: none; color: [2]; border-bottom: 1px solid [3]; border-radius: 0; box-shadow: none; padding: 0; padding-left: 0; padding-right: 0; min-height: 32px; margin: 0"},
    // 4
    {"headerbar > windowhandle, headerbar > windowhandle > box, .ombrix-header > windowhandle, .ombrix-header > windowhandle > box",
     "min-height: 32px; Z; border-radius: 0; box-shadow: none"},
    // 5
    {".ombrix-header-left, .ombrix-header-right",
     "Z"},
    // 6
    {".ombrix-sidebar-toggle, button.ombrix-sidebar-toggle, togglebutton.ombrix-sidebar-toggle, headerbar .ombrix-sidebar-toggle, .ombrix-header .ombrix-sidebar-toggle",
     "min-height: 32px; min-width: 32px; Z; border-radius: 4px; box-shadow: none"},
    // 7
    {"headerbar windowcontrols, .ombrix-header windowcontrols, windowcontrols, windowcontrols.start, windowcontrols.end, headerbar windowcontrols.start, headerbar windowcontrols.end, headerbar windowcontrols.start:dir(ltr), headerbar windowcontrols.end:dir(rtl), headerbar windowcontrols.start:dir(rtl), headerbar windowcontrols.end:dir(ltr)",
     "border-spacing: 0; Z"},
    // 8
    {"headerbar windowcontrols button, .ombrix-header windowcontrols button, windowcontrols button, windowcontrols button.close, headerbar windowcontrols button.close, .ombrix-header windowcontrols button.close, button.close, .ombrix-close-btn, button.ombrix-close-btn",
     "min-height: 32px; min-width: 32px; Z; border-radius: 4px; box-shadow: none"},
    // 9
    {"headerbar button, headerbar togglebutton, .ombrix-header button, .ombrix-header togglebutton, .ombrix-new-tab-btn, button, togglebutton, splitbutton, splitbutton > button, menubutton, menubutton > button",
     "min-height: 32px; border-radius: 4px; padding: 0 8px; margin: 0; border: none; box-shadow: none; transition: background-color 120ms ease"},
    // 10
    {"headerbar button, headerbar togglebutton, .ombrix-header button, .ombrix-header togglebutton, .ombrix-new-tab-btn",
     "min-width: 32px; padding: 0; margin: 0"},
    // 11
    {"button.circular, .circular",
     "border-radius: 4px"},
    // 12
    {"button:hover, togglebutton:hover",
     "background-color: [4]"},
    // 13
    {"button:active, togglebutton:active, togglebutton:checked",
     "background-color: [5]"},
    // 14
    {"entry, searchentry, passwordentry, spinbutton",
     "border-radius: 4px; min-height: 32px; padding: 0 8px; border: 1px solid [3]; box-shadow: none; T; color: [2]"},
    // 15
    {"entry > text, searchentry > text, passwordentry > text, spinbutton > text",
     "min-height: 0; padding: 0; margin: 0; border: none; box-shadow: none; background: transparent; color: [2]"},
    // 16
    {"spinbutton > button",
     "border-radius: 4px; padding: 1px 3px"},
    // 17: where the entry itself holds the focus, its border marks it instead of the ring, in
    // the ring's colour (the hover shade would stand out barely 1.3:1).
    {"entry:focus, searchentry:focus, spinbutton:focus",
     "border-color: [10]; outline: none"},
    // 18
    {"tabbar, tabbar.ombrix-tabbar, .ombrix-tabbar, tabbar .box, tabbar tabbox, tabbar > revealer > box, tabbar box",
     "background-color: transparent; background-image: none; border: none; border-radius: 0; box-shadow: none; min-height: 24px; padding: 0; margin: 0"},
    // 19
    {"tabbar scrolledwindow",
     "min-height: 22px; padding: 0; margin: 0"},
    // 20
    {"tabbox",
     "min-height: 22px; padding: 0; margin: 0"},
    // 21
    {"tabboxchild",
     "min-height: 22px; min-width: 120px; padding: 0; margin: 0"},
    // 22
    {"tabbar .start-action, tabbar .end-action",
     "padding: 0; margin: 0"},
    // 23
    {"tabbar tab, tab",
     "padding: 0 4px; margin: 0 2px; min-height: 20px; min-width: 120px; border-radius: 4px; border: 1px solid transparent; box-shadow: none; transition: background-color 120ms ease; font-size: 13px; font-weight: bold"},
    // 24
    {"tabbar tab image, tab image",
     "padding: 0; margin: 0 4px 0 2px"},
    // 25
    {"tabbar tab label, tab label",
     "padding: 0 2px; margin: 0; min-height: 14px; font-size: 13px; font-weight: bold"},
    // 26
    {"tabbar tab:hover, tab:hover",
     "background-color: [4]"},
    // 27
    {"tabbar tab:checked, tabbar tab:selected, tab:checked, tab:selected",
     "background-color: [6]; border: 1px solid [3]; border-radius: 4px; box-shadow: none"},
    // 28
    {"tabbar tab button, tabbar tab button.image-button, tabbar tab button.close, tabbar tab button.tab-indicator, tab button, tab button.close, tab button.tab-indicator",
     "border-radius: 4px; min-height: 14px; min-width: 14px; Z; box-shadow: none"},
    // 29
    {".ombrix-sidebar",
     "background-color: [7]; color: [2]; border-right: 1px solid [3]; padding: 4px; border-radius: 4px"},
    // 30
    {".ombrix-sidebar list, .ombrix-sidebar listbox",
     "background-color: transparent; border: none"},
    // 31
    {".ombrix-sidebar label.heading",
     "font-size: 10px; font-weight: 700; letter-spacing: 0.08em; opacity: 0.65; margin-top: 4px; margin-bottom: 2px"},
    // 32
    {".ombrix-sidebar list > row, .ombrix-sidebar listbox > row, .ombrix-sidebar listview > row, .ombrix-sidebar-row, listbox row.ombrix-sidebar-row, row.ombrix-sidebar-row",
     "min-height: 32px; padding: 0 8px; margin: 0; border-radius: 4px; border: none; box-shadow: none; font-weight: bold"},
    // 33
    {".ombrix-sidebar-row image",
     "margin-right: 6px"},
    // 34
    {".ombrix-sidebar-row label, .ombrix-sidebar-session-label",
     "font-weight: bold"},
    // 35
    {".ombrix-sidebar-row:hover",
     "background-color: [4]"},
    // 36
    {".ombrix-sidebar-row:selected, .ombrix-sidebar-row.active",
     "background-color: [5]"},
    // 37
    {".ombrix-active-dot",
     "min-width: 6px; min-height: 6px; border-radius: 3px; background-color: #14b8a6; margin-right: 2px"},
    // 38
    {".ombrix-sidebar button, .ombrix-sidebar button.flat, .ombrix-sidebar-btn, button.ombrix-sidebar-new-btn",
     "min-height: 32px; padding: 0 8px; margin: 0; border-radius: 4px; border: none; box-shadow: none"},
    // 39
    {"button.ombrix-sidebar-new-btn, .ombrix-sidebar button.image-button",
     "min-width: 32px; padding: 0"},
    // 40
    {".ombrix-searchbar",
     "background-color: [7]; border-bottom: 1px solid [3]; padding: 3px 6px; border-radius: 4px"},
    // 41
    {".ombrix-searchbar entry, .ombrix-search-entry",
     "min-height: 32px; padding: 0 8px; margin: 0; border: 1px solid [3]; border-radius: 4px; box-shadow: none; T; color: [2]"},
    // 42
    {".ombrix-searchbar entry > text, .ombrix-search-entry > text",
     "min-height: 0; padding: 0; margin: 0; border: none; box-shadow: none; background: transparent; color: [2]"},
    // 43
    {".ombrix-searchbar button, .ombrix-searchbar togglebutton",
     "min-height: 32px; min-width: 32px; padding: 0 4px; margin: 0; border: none; border-radius: 4px; box-shadow: none"},
    // 44
    // Marks the focused pane among several, in a colour that stands out against the
    // terminal; a tab's only pane needs no mark (it would draw a second line along the
    // window's edge).
    {"paned > .ombrix-pane-focused",
     "outline: 1px solid [8]; outline-offset: -1px"},
    // 45
    {"paned > separator",
     "min-width: 2px; min-height: 2px; background-color: [3]; margin: 0; padding: 0"},
    // 46
    {"dropdown, dropdown > button",
     "border-radius: 4px; min-height: 32px; padding: 2px 6px; border: 1px solid [3]; box-shadow: none; T; color: [2]"},
    // 47
    {"popover, popover.menu, dropdown popover, .ombrix-theme-dropdown popover, .ombrix-context-menu",
     "T; border: none; box-shadow: none; padding: 0; margin: 0"},
    // 48
    {"popover > contents, popover.menu > contents, dropdown popover > contents, .ombrix-theme-dropdown popover > contents, .ombrix-context-menu > contents",
     "border-radius: 4px; padding: 0; margin: 0; border: 1px solid [3]; background-color: [1]; background-image: none; box-shadow: 0 4px 14px rgba(0, 0, 0, 0.4)"},
    // 49
    {"popover > arrow, dropdown popover > arrow",
     "background: transparent; border: none"},
    // 50
    {"popover scrolledwindow, popover scrolledwindow > viewport, popover listview, popover listbox, popover .view, popover list, dropdown popover scrolledwindow, dropdown popover scrolledwindow > viewport, dropdown popover listview, dropdown popover listbox, dropdown popover .view, dropdown popover list, .ombrix-theme-dropdown popover scrolledwindow, .ombrix-theme-dropdown popover scrolledwindow > viewport, .ombrix-theme-dropdown popover listview, .ombrix-theme-dropdown popover listbox",
     "T; border: none; box-shadow: none; padding: 0; margin: 0"},
    // 51
    {"popover listview > row, popover listbox > row, dropdown popover row, dropdown popover listitem, .ombrix-theme-dropdown popover row, .ombrix-theme-dropdown popover listitem",
     "T; border: none; border-bottom: 1px solid [3]; border-radius: 0; box-shadow: none; color: [2]; padding: 6px 12px; margin: 0; min-height: 28px"},
    // 52
    {"popover listview > row:hover, popover listbox > row:hover, dropdown popover row:hover, dropdown popover listitem:hover, .ombrix-theme-dropdown popover row:hover, .ombrix-theme-dropdown popover listitem:hover, popover listview > row:selected, popover listbox > row:selected, dropdown popover row:selected, dropdown popover listitem:selected, .ombrix-theme-dropdown popover row:selected, .ombrix-theme-dropdown popover listitem:selected",
     "background-color: [4]; color: [2]"},
    // 53
    {"popover listview > row:last-child, popover listbox > row:last-child, dropdown popover row:last-child, dropdown popover listitem:last-child, .ombrix-theme-dropdown popover row:last-child, .ombrix-theme-dropdown popover listitem:last-child",
     "border-bottom: none"},
    // 54
    {"dropdown popover image, popover image.checkmark, popover checkmark",
     "color: [2]"},
    // 55
    {".ombrix-context-menu > contents",
     "padding: 4px"},
    // 56
    {"button.ombrix-context-item",
     "background: transparent; background-color: transparent; color: [2]; border: none; border-radius: 4px; padding: 6px 10px; min-height: 28px; min-width: 170px; font-size: 12px; transition: background-color 120ms ease"},
    // 57
    {"button.ombrix-context-item:hover",
     "background-color: [4]; color: [2]"},
    // 58
    {"button.ombrix-context-item:active",
     "background-color: [5]"},
    // 59
    {"button.ombrix-context-item:disabled",
     "opacity: 0.4"},
    // 60
    {".ombrix-context-shortcut",
     "opacity: 0.55; font-size: 11px; margin-left: 14px"},
    // 61
    {"P",
     "background-color: [1]; color: [2]; border-radius: 4px; box-shadow: none"},
    // 62
    {"P > contents, P sheet, P preferencespage, dialog.preferences viewport, dialog.preferences scrolledwindow, .ombrix-preferences viewport, .ombrix-preferences scrolledwindow, .ombrix-preferences-dialog viewport, .ombrix-preferences-dialog scrolledwindow",
     "background-color: [1]; color: [2]; border-radius: 4px"},
    // 63
    {"P headerbar",
     "background-color: [1]; background-image: none; color: [2]; border-bottom: 1px solid [3]; border-radius: 4px 4px 0 0; min-height: 32px; padding: 0 4px; margin: 0; box-shadow: none"},
    // 64
    {"P button, P togglebutton, P headerbar button, P windowcontrols button, P button.back, P button.close",
     "min-height: 32px; min-width: 32px; border-radius: 4px; box-shadow: none; padding: 0 6px; margin: 0; color: [2]"},
    // 65
    {"P windowcontrols button",
     "padding: 0; min-height: 32px; min-width: 32px"},
    // 66
    {"P viewswitcher",
     "background: transparent; border: none"},
    // 67
    {"P viewswitcher button",
     "min-height: 32px; min-width: 32px; padding: 0 12px; margin: 0 2px; border-radius: 4px; border: 1px solid transparent; background-color: transparent; color: [2]"},
    // 68
    {"P viewswitcher button:hover",
     "background-color: [4]; border-radius: 4px"},
    // 69
    {"P viewswitcher button:checked, P viewswitcher button:active",
     "background-color: [5]; border: 1px solid [3]; border-radius: 4px; color: [2]"},
    // 70
    {"preferencesgroup, .ombrix-preferences preferencesgroup, .ombrix-preferences-dialog preferencesgroup",
     "margin: 8px 0"},
    // 71
    {"preferencesgroup label.heading, .ombrix-preferences preferencesgroup label.heading, .ombrix-preferences-dialog preferencesgroup label.heading",
     "font-weight: bold; color: [2]; margin-bottom: 4px"},
    // 72
    {"card, .card, .boxed-list, list.boxed-list, listbox.boxed-list, preferencesgroup list, preferencesgroup listbox, preferencesgroup > box, .ombrix-preferences list.boxed-list, .ombrix-preferences-dialog list.boxed-list, .ombrix-preferences preferencesgroup listbox, .ombrix-preferences-dialog preferencesgroup listbox, .ombrix-preferences preferencesgroup .card, .ombrix-preferences-dialog preferencesgroup .card",
     "T; border: 1px solid [3]; border-radius: 4px; box-shadow: none; color: [2]"},
    // 73
    {".boxed-list > row, list.boxed-list > row, listbox.boxed-list > row, preferencesgroup list > row, preferencesgroup listbox > row, .ombrix-preferences list.boxed-list > row, .ombrix-preferences-dialog list.boxed-list > row, adwactionrow, adwentryrow, adwcomborow, adwspinrow, adwswitchrow, row.activatable, row",
     "border-radius: 4px; border: none; border-bottom: 1px solid [3]; background: transparent; background-color: transparent; box-shadow: none; color: [2]; padding: 6px 10px; min-height: 36px"},
    // 74
    {".boxed-list > row:hover, list.boxed-list > row:hover, listbox.boxed-list > row:hover, preferencesgroup list > row:hover, preferencesgroup listbox > row:hover, .ombrix-preferences list.boxed-list > row:hover, .ombrix-preferences-dialog list.boxed-list > row:hover, row:hover",
     "background-color: [4]"},
    // 75
    {".boxed-list > row:first-child, list.boxed-list > row:first-child, listbox.boxed-list > row:first-child, preferencesgroup list > row:first-child, preferencesgroup listbox > row:first-child, .ombrix-preferences list.boxed-list > row:first-child, .ombrix-preferences-dialog list.boxed-list > row:first-child",
     "border-top-left-radius: 4px; border-top-right-radius: 4px"},
    // 76
    {".boxed-list > row:last-child, list.boxed-list > row:last-child, listbox.boxed-list > row:last-child, preferencesgroup list > row:last-child, preferencesgroup listbox > row:last-child, .ombrix-preferences list.boxed-list > row:last-child, .ombrix-preferences-dialog list.boxed-list > row:last-child",
     "border-bottom-left-radius: 4px; border-bottom-right-radius: 4px; border-bottom: none"},
    // 77-80: switches keep the toolkit's own shape and, when on, take the theme's accent (the
    // colour that marks the focused pane) as the toolkit's take the system accent.
    {"switch:checked, P switch:checked",
     "background-color: [8]"},
    // 81
    {"spinbutton, P spinbutton",
     "border-radius: 4px; min-height: 32px; padding: 0; border: 1px solid [3]; box-shadow: none; T; color: [2]"},
    // 82
    {"spinbutton > button, P spinbutton > button",
     "border-radius: 4px; min-height: 32px; min-width: 32px; padding: 0; margin: 0; border: none; box-shadow: none; background-color: transparent; color: [2]"},
    // 83
    {"spinbutton > button:hover, P spinbutton > button:hover",
     "background-color: [4]"},
    // 84
    {"spinbutton > button:active, P spinbutton > button:active",
     "background-color: [5]"},
    // 85
    {"spinbutton > text, P spinbutton > text",
     "min-height: 0; padding: 0 4px; border: none; box-shadow: none; background: transparent; color: [2]"},
    // 86
    {"dropdown, dropdown > button, P dropdown, P dropdown > button, .ombrix-theme-dropdown, .ombrix-theme-dropdown > button",
     "border-radius: 4px; min-height: 32px; padding: 0 8px; border: 1px solid [3]; box-shadow: none; T; color: [2]"},
    // 87
    {"P dropdown > button, .ombrix-theme-dropdown > button",
     "min-width: 32px; border: none; background: transparent; background-color: transparent"},
    // 88
    {"adwentryrow entry, adwentryrow entry:focus, P row.entry entry, P entry",
     "border-radius: 4px; min-height: 30px; padding: 0 8px; border: 1px solid [3]; box-shadow: none; T; color: [2]"},
    // 89
    {"adwentryrow entry > text, adwentryrow text, P row.entry entry > text, P entry > text",
     "min-height: 0; padding: 0; margin: 0; border: none; box-shadow: none; background: transparent; color: [2]"},
    // 91
    {"scrollbar slider",
     "border-radius: 4px"},
    // 92
    {"tooltip, tooltip > contents",
     "border-radius: 4px"},
    // 93
    {"scale slider, scale trough, scale highlight",
     "border-radius: 4px"},
    // 94
    {"progressbar, progressbar trough, progressbar progress",
     "border-radius: 4px"},
    // 95
    {"checkbutton check, radiobutton radio",
     "border-radius: 4px"},
    // 96
    {"dialog, dialog > contents",
     "border-radius: 4px"},
    // 97: no rounded corners where they cannot be seen: where the window's edges meet the
    // screen's or another window's. Rounding clips the whole window, which the GL renderer
    // then draws through an extra offscreen pass on every frame. Where no compositor blends
    // the window with what lies behind it (solid-csd) the frame is drawn square anyway, so
    // the contents need no clip either (the same pixels, a fifth less CPU per cursor blink in
    // software GL); the window node itself keeps its radius there, as squaring it made Mesa's
    // software rasteriser crash while many tabs closed.
    {"window.maximized, window.fullscreen, window.tiled, window.tiled-top, window.tiled-bottom, window.tiled-left, window.tiled-right, window.maximized > contents, window.fullscreen > contents, window.tiled > contents, window.solid-csd > contents",
     "border-radius: 0"},
    // 98: inside a window (libadwaita 1.5 and later) a dialog spans the whole window and dims
    // it; only its sheet is the box the user reads. Painted like a window (rules 2 and 61) it
    // would hide the window behind it, which a dialog of its own (older libadwaita) never does.
    {"dialog-host > dialog, dialog-host > dialog.preferences, dialog-host > preferencesdialog, dialog-host > .ombrix-preferences, dialog-host > .ombrix-preferences-dialog",
     "T"},
    // 99: the sheet wears the theme, as the dialog's own window does on older libadwaita.
    {"dialog-host > dialog sheet",
     "background-color: [1]; color: [2]"},
    // 100: where no compositor draws the window, the toolkit frames it with three inset
    // shadows in its own grey, each spanning the whole window, which the GL renderer shades
    // pixel by pixel on every frame (half of a cursor blink's cost in software GL). A line of
    // the theme's colours around the window's own background takes the same five pixels and
    // wears the theme; it is opaque because the GL renderer leaves the background out from
    // under a window's border.
    {"window.solid-csd",
     "box-shadow: none; border: 1px solid mix([1], [2], 0.1); padding: 4px"},
    // 101: text keeps a little distance from the pane's edges; the terminal paints this
    // padding in its own background.
    {"vte-terminal",
     "padding: 4px 6px"},
    // 102: the overlay scrollbar fades in while shown (see ui/pane/overlay_scrollbar).
    {".ombrix-scrollbar",
     "opacity: 0; transition: opacity 200ms ease-out"},
    // 103
    {".ombrix-scrollbar.ombrix-scrollbar-shown",
     "opacity: 1"},
    // 104: the selected tab's dot takes only its own width from the title.
    {"tabbar tab button.tab-indicator, tab button.tab-indicator",
     "min-width: 8px"},
    // 105
    {"tabbar tab button.tab-indicator image, tab button.tab-indicator image",
     "-gtk-icon-size: 8px; margin: 0 2px"},
    // 107: the window without tabs offers its "New Tab" in the theme's accent, as a switch
    // that is on shows it, with text that reads on it.
    {".ombrix-empty-window button.suggested-action",
     "background-color: [8]; background-image: none; color: [9]"},
    // 106: a drop-down shows its choice in a list row of its own, which the list rows' look
    // (padding, height, a line below) would turn into a box inside the box.
    {"dropdown > button row, dropdown > button row.activatable, listview.inline > row, listview.inline > row.activatable",
     "T; border: none; padding: 0; margin: 0; min-height: 0"},
    // 108: the toolkit rings the keyboard focus in its own accent at half strength, which
    // stands out less than 3:1 against these backgrounds; the ring takes a colour of the theme
    // that stands out instead, opaque. The toolkit keeps the ring's width and place. An entry
    // marked as an error keeps the toolkit's ring (its text colour at half strength), which is
    // how it differs from one that is only focused.
    {"button:focus:focus-visible, row:focus:focus-visible, switch:focus:focus-visible, tabbar tabbox > tabboxchild:focus:focus-visible, entry:focus-within:not(.error), spinbutton:focus-within:not(.error), row.entry.focused:not(.error)",
     "outline-color: [10]"},
};
// clang-format on

constexpr std::array<std::string_view, 4> preference_roots{
    "dialog.preferences", "preferencesdialog", ".ombrix-preferences", ".ombrix-preferences-dialog"};
constexpr std::array<std::string_view, 6> no_spacing{"padding: 0",       "padding-left: 0",
                                                     "padding-right: 0", "margin: 0",
                                                     "margin-left: 0",   "margin-right: 0"};
constexpr std::array<std::string_view, 3> no_background{
    "background: transparent", "background-color: transparent", "background-image: none"};

constexpr int slot_count = 11;

// Literal text followed by the value of a slot (or by nothing, for the last piece).
struct Piece {
    std::string text;
    int slot = -1;
};

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + separator.size());
    }
}

std::string expanded_template() {
    std::string out;
    out.reserve(40000);
    for (const RuleSource& rule : rule_sources) {
        bool first = true;
        auto add_selector = [&](std::string_view root, std::string_view rest) {
            out += first ? "" : ",\n";
            first = false;
            out += root;
            out += rest;
        };
        for (std::string_view selector : split(rule.selectors, ", ")) {
            if (selector == "P" || selector.starts_with("P ")) {
                for (std::string_view root : preference_roots) {
                    add_selector(root, selector.substr(1));
                }
            } else {
                add_selector(selector, "");
            }
        }
        out += " {\n";
        auto add_declaration = [&](std::string_view declaration) {
            out += "    ";
            out += declaration;
            out += ";\n";
        };
        for (std::string_view declaration : split(rule.declarations, "; ")) {
            if (declaration == "Z") {
                std::ranges::for_each(no_spacing, add_declaration);
            } else if (declaration == "T") {
                std::ranges::for_each(no_background, add_declaration);
            } else {
                add_declaration(declaration);
            }
        }
        out += "}\n\n";
    }
    return out;
}

// The template cut at its slot markers, built once.
const std::vector<Piece>& template_pieces() {
    static const std::vector<Piece> pieces = [] {
        std::vector<Piece> result;
        const std::string text = expanded_template();
        std::size_t start = 0;
        for (std::size_t pos = 0; pos < text.size(); ++pos) {
            if (text[pos] != '[') {
                continue;
            }
            // One or two digits and the closing bracket.
            int slot = 0;
            std::size_t end = pos + 1;
            while (end < text.size() && end < pos + 3 && g_ascii_isdigit(text[end])) {
                slot = slot * 10 + (text[end] - '0');
                ++end;
            }
            if (end > pos + 1 && end < text.size() && text[end] == ']' && slot < slot_count) {
                result.push_back({text.substr(start, pos - start), slot});
                start = end + 1;
                pos = end;
            }
        }
        result.push_back({text.substr(start), -1});
        return result;
    }();
    return pieces;
}

void append_hex_byte(std::string& out, unsigned value) {
    static constexpr char digits[] = "0123456789abcdef";
    out += digits[(value >> 4) & 0xF];
    out += digits[value & 0xF];
}

// The text as the contents of a double-quoted CSS string: quotes and backslashes are escaped,
// control characters and invalid UTF-8 become hex escapes, so no configured font name can end
// the string or the rule.
std::string css_string_contents(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char* start = text.data() + pos;
        gunichar c = g_utf8_get_char_validated(start, static_cast<gssize>(text.size() - pos));
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
            out += "\\fffd ";
            ++pos;
            continue;
        }
        auto length = static_cast<std::size_t>(g_utf8_next_char(start) - start);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += '\\';
            if (c >= 0x10) {
                append_hex_byte(out, c);
            } else {
                out += "0123456789abcdef"[c];
            }
            out += ' ';
        } else {
            out.append(start, length);
        }
        pos += length;
    }
    return out;
}

// A colour text in a form GTK's CSS reads. A valid colour keeps its digits; only what CSS
// cannot take is normalised (surrounding white space, a missing "#", a "+" sign inside a
// component). Anything that does not parse goes in as written only if it cannot leave the
// declaration.
std::string css_color(std::string_view text) {
    if (parse_hex_color(text)) {
        std::string_view hex = util::trim_white_space(text);
        if (hex.front() == '#') {
            hex.remove_prefix(1);
        }
        std::string out = "#";
        for (char c : hex) {
            out += c == '+' ? '0' : c;
        }
        return out;
    }
    bool harmless = !text.empty() && std::ranges::all_of(text, [](char c) {
        return g_ascii_isalnum(c) ||
               std::string_view("#(),.% -_").find(c) != std::string_view::npos;
    });
    return harmless ? std::string(text) : std::string("transparent");
}

} // namespace

std::string interface_font(std::string_view app_font_family) {
    std::string_view family = util::trim_white_space(app_font_family);
    if (family.empty() || util::equals_ignore_ascii_case(family, "poppines")) {
        return "Poppins";
    }
    return std::string(family);
}

std::string sidebar_background(const Theme& theme) {
    auto rgba = parse_hex_color(theme.background);
    if (!rgba) {
        return theme.background;
    }
    const float factor = theme.dark ? 0.88f : 0.94f;
    std::string out = "#";
    for (float component : {rgba->red, rgba->green, rgba->blue}) {
        float scaled = component * factor * 255.0f;
        // std::round rounds halves away from zero.
        float rounded = std::clamp(std::round(scaled), 0.0f, 255.0f);
        append_hex_byte(out, static_cast<unsigned>(rounded));
    }
    return out;
}

namespace {

std::string hex_text(const Rgba& color) {
    std::string out = "#";
    for (float component : {color.red, color.green, color.blue}) {
        append_hex_byte(
            out, static_cast<unsigned>(std::clamp(std::round(component * 255.0f), 0.0f, 255.0f)));
    }
    return out;
}

// "rgba(255, 255, 255, 0.08)": the alpha in its shortest form, whatever the locale.
std::string css_rgba(const Rgba& color) {
    std::string out = "rgba(";
    for (float component : {color.red, color.green, color.blue}) {
        out += std::to_string(
            static_cast<int>(std::clamp(std::round(component * 255.0f), 0.0f, 255.0f)));
        out += ", ";
    }
    std::array<char, 32> alpha{};
    auto written = std::to_chars(alpha.data(), alpha.data() + alpha.size(), color.alpha);
    out.append(alpha.data(), written.ptr);
    out += ')';
    return out;
}

// What slots 3 to 6 lay over the window's colours: white on a dark theme, black on a light
// one. The focus colours are measured against these same shades.
struct Overlays {
    Rgba line;
    Rgba hover;
    Rgba pressed;
    Rgba selected_tab;
};

Overlays overlays(bool dark) {
    const float shade = dark ? 1.0f : 0.0f;
    auto overlay = [shade](float alpha) {
        return Rgba{shade, shade, shade, alpha};
    };
    return Overlays{overlay(dark ? 0.08f : 0.12f), overlay(0.08f), overlay(0.12f), overlay(0.04f)};
}

Rgba opaque(Rgba color) {
    color.alpha = 1.0f;
    return color;
}

// The theme's background as the window paints it; a background that does not parse (never a
// catalogue theme's) counts as black.
Rgba window_background(const Theme& theme) {
    return opaque(parse_hex_color(theme.background).value_or(Rgba{}));
}

// What the focused pane's mark lies between: the terminal's background and the line that
// parts the pane from its neighbour (the separator, the header's lower edge).
std::vector<Rgba> pane_surroundings(const Theme& theme) {
    const Rgba background = window_background(theme);
    return {background, composite_over(overlays(theme.dark).line, background)};
}

// What a focused control's ring is drawn on or next to: the window's background (header, tab
// bar, menus, preferences) and the sidebar's (sidebar, search bar), each bare, under the
// hover, pressed, selected-tab and line shades, and under the toolkit's own fill of a button
// or a checked flat button (the text colour at 10%).
std::vector<Rgba> control_surroundings(const Theme& theme) {
    const Rgba window = window_background(theme);
    const Rgba sidebar = opaque(parse_hex_color(sidebar_background(theme)).value_or(window));
    const Overlays shades = overlays(theme.dark);
    std::vector<Rgba> layers{shades.line, shades.hover, shades.pressed, shades.selected_tab};
    if (auto text = parse_hex_color(theme.foreground)) {
        layers.push_back(Rgba{text->red, text->green, text->blue, 0.1f});
    }
    std::vector<Rgba> surfaces;
    for (const Rgba& base : {window, sidebar}) {
        surfaces.push_back(base);
        for (const Rgba& layer : layers) {
            surfaces.push_back(composite_over(layer, base));
        }
    }
    return surfaces;
}

// The theme's blue, else its bright blue, else its foreground, else black or white: the first
// that stands out at least 3:1 against every one of `surfaces`.
std::string focus_color(const Theme& theme, std::span<const Rgba> surfaces) {
    constexpr double enough = 3.0;
    std::vector<Rgba> candidates;
    for (std::size_t index : {4u, 12u}) {
        if (index < theme.palette.size()) {
            if (auto color = parse_hex_color(theme.palette[index])) {
                candidates.push_back(opaque(*color));
            }
        }
    }
    if (auto foreground = parse_hex_color(theme.foreground)) {
        candidates.push_back(opaque(*foreground));
    }
    return hex_text(first_standing_out(candidates, surfaces, enough));
}

} // namespace

std::string focus_mark_color(const Theme& theme) {
    return focus_color(theme, pane_surroundings(theme));
}

std::string focus_ring_color(const Theme& theme) {
    return focus_color(theme, control_surroundings(theme));
}

std::string accent_text_color(const Theme& theme) {
    const Rgba accent = parse_hex_color(focus_mark_color(theme)).value_or(Rgba{});
    return hex_text(black_or_white_against(std::span(&accent, 1)));
}

std::string build_stylesheet(const Theme& theme, std::string_view app_font_family) {
    const Overlays shades = overlays(theme.dark);
    const std::array<std::string, slot_count> slots{
        css_string_contents(interface_font(app_font_family)),
        css_color(theme.background),
        css_color(theme.foreground),
        css_rgba(shades.line),
        css_rgba(shades.hover),
        css_rgba(shades.pressed),
        css_rgba(shades.selected_tab),
        css_color(sidebar_background(theme)),
        focus_mark_color(theme),
        accent_text_color(theme),
        focus_ring_color(theme),
    };

    const std::vector<Piece>& pieces = template_pieces();
    std::size_t size = 0;
    for (const Piece& piece : pieces) {
        size += piece.text.size() + (piece.slot >= 0 ? slots[piece.slot].size() : 0);
    }
    std::string out;
    out.reserve(size);
    for (const Piece& piece : pieces) {
        out += piece.text;
        if (piece.slot >= 0) {
            out += slots[piece.slot];
        }
    }
    return out;
}

} // namespace ombrix::theme
