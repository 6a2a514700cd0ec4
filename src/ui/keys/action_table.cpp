/*
 * Defines the fixed table of window actions. For each action it gives a config key, a default
 * accelerator text, a primary key combination plus extra combinations that do the same, a
 * translatable label, an optional icon and two flags. A compile-time check keeps the rows in
 * WindowAction order, so action_row is a direct array lookup. default_accelerators copies the
 * accelerator texts out in that same order.
 */
#include "ui/keys/action_table.hpp"

#include "ui/keys/key_names.hpp"
#include "util/translation.hpp"

namespace ombrix::ui {
namespace {

// Short aliases keep the table's columns narrow. Modifiers are OR-ed masks, so C | S means
// Ctrl+Shift.
constexpr std::uint32_t S = shift_mask;
constexpr std::uint32_t C = control_mask;
constexpr std::uint32_t A = alt_mask;

// The keypad's Page_Down with Ctrl also goes to the next tab.
constexpr std::array<KeyCombo, 1> next_tab_extras{{{keys::KP_Page_Down, C}}};
constexpr std::array<KeyCombo, 1> prev_tab_extras{{{keys::KP_Page_Up, C}}};
// Besides Alt+Right, each of these also moves to the next pane: Alt+Down, Alt+keypad Right or
// Down, and Ctrl+Shift with Right or keypad Right.
constexpr std::array<KeyCombo, 5> next_pane_extras{{{keys::Down, A},
                                                    {keys::KP_Right, A},
                                                    {keys::KP_Down, A},
                                                    {keys::Right, C | S},
                                                    {keys::KP_Right, C | S}}};
// This mirrors next_pane_extras for the previous pane.
constexpr std::array<KeyCombo, 5> prev_pane_extras{{{keys::Up, A},
                                                    {keys::KP_Left, A},
                                                    {keys::KP_Up, A},
                                                    {keys::Left, C | S},
                                                    {keys::KP_Left, C | S}}};
// Ctrl+Shift+B toggles the sidebar as well as F9.
constexpr std::array<KeyCombo, 1> sidebar_extras{{{'b', C | S}}};
// "Ctrl +" on keyboards where + is a shifted key (Ctrl+Shift+= on a US keyboard) arrives as
// plus with Shift held.
constexpr std::array<KeyCombo, 3> zoom_in_extras{{{'=', C}, {'+', C | S}, {keys::KP_Add, C}}};
// Keypad minus and keypad 0 with Ctrl match the main-keyboard zoom keys.
constexpr std::array<KeyCombo, 1> zoom_out_extras{{{keys::KP_Subtract, C}}};
constexpr std::array<KeyCombo, 1> zoom_reset_extras{{{keys::KP_0, C}}};
// Keypad Up or Down with Ctrl+Shift also jump between prompts.
constexpr std::array<KeyCombo, 1> previous_prompt_extras{{{keys::KP_Up, C | S}}};
constexpr std::array<KeyCombo, 1> next_prompt_extras{{{keys::KP_Down, C | S}}};

using enum WindowAction;

// clang-format off
constexpr std::array<ActionRow, window_action_count> rows{{
    // action            config key          default accelerator     binding              extras             label               icon                        pane   menu
    {new_tab,          "new_tab",          "<Primary><Shift>t",  {'t', C | S},          {},                N_("New Tab"),          "list-add-symbolic",        false, false},
    {close_tab,        "close_tab",        "<Primary><Shift>w",  {'w', C | S},          {},                N_("Close Tab"),        nullptr,                    false, false},
    {next_tab,         "next_tab",         "<Primary>Page_Down", {keys::Page_Down, C},  next_tab_extras,   N_("Next Tab"),         nullptr,                    false, false},
    {prev_tab,         "prev_tab",         "<Primary>Page_Up",   {keys::Page_Up, C},    prev_tab_extras,   N_("Previous Tab"),     nullptr,                    false, false},
    {split_horizontal, "split_horizontal", "<Primary><Shift>e",  {'e', C | S},          {},                N_("Split Horizontal"), nullptr,                    false, false},
    {split_vertical,   "split_vertical",   "<Primary><Shift>o",  {'o', C | S},          {},                N_("Split Vertical"),   nullptr,                    false, false},
    {close_pane,       "close_pane",       "<Primary><Shift>x",  {'x', C | S},          {},                N_("Close Pane"),       nullptr,                    false, false},
    {focus_next_pane,  "focus_next_pane",  "<Alt>Right",         {keys::Right, A},      next_pane_extras,  N_("Next Pane"),        nullptr,                    false, false},
    {focus_prev_pane,  "focus_prev_pane",  "<Alt>Left",          {keys::Left, A},       prev_pane_extras,  N_("Previous Pane"),    nullptr,                    false, false},
    {toggle_sidebar,   "toggle_sidebar",   "F9",                 {keys::F9, 0},         sidebar_extras,    N_("Toggle Sidebar"),   nullptr,                    false, false},
    {search,           "search",           "<Primary><Shift>f",  {'f', C | S},          {},                N_("Find"),             "edit-find-symbolic",       false, false},
    {copy,             "copy",             "<Primary><Shift>c",  {'c', C | S},          {},                N_("Copy"),             "edit-copy-symbolic",       true,  true},
    {paste,            "paste",            "<Primary><Shift>v",  {'v', C | S},          {},                N_("Paste"),            "edit-paste-symbolic",      true,  true},
    {select_all,       "select_all",       "<Primary><Shift>a",  {'a', C | S},          {},                N_("Select All"),       "edit-select-all-symbolic", true,  true},
    {zoom_in,          "zoom_in",          "<Primary>plus",      {'+', C},              zoom_in_extras,    N_("Zoom In"),          nullptr,                    true,  false},
    {zoom_out,         "zoom_out",         "<Primary>minus",     {'-', C},              zoom_out_extras,   N_("Zoom Out"),         nullptr,                    true,  false},
    {zoom_reset,       "zoom_reset",       "<Primary>0",         {'0', C},              zoom_reset_extras, N_("Reset Zoom"),       nullptr,                    true,  false},
    {previous_prompt,  "previous_prompt",  "<Primary><Shift>Up", {keys::Up, C | S},     previous_prompt_extras, N_("Previous Prompt"), nullptr,            true,  false},
    {next_prompt,      "next_prompt",      "<Primary><Shift>Down", {keys::Down, C | S}, next_prompt_extras, N_("Next Prompt"),     nullptr,                    true,  false},
    {focus_sidebar,    "focus_sidebar",    "<Primary>F9",        {keys::F9, C},         {},                N_("Focus Sidebar"),    nullptr,                    false, false},
}};
// clang-format on

constexpr bool in_enum_order() {
    // Evaluated at compile time. Every row's action must equal its position, so inserting or
    // reordering a row without matching the enum stops the build.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (static_cast<std::size_t>(rows[i].action) != i) {
            return false;
        }
    }
    return true;
}
static_assert(in_enum_order(), "action_row indexes the table by WindowAction");

} // namespace

// A view over the static table, valid for the whole program and in enum order.
std::span<const ActionRow> action_rows() {
    return rows;
}

// The action must be one of the enumerators below window_action_count, because it indexes the
// array directly.
const ActionRow& action_row(WindowAction action) {
    return rows[static_cast<std::size_t>(action)];
}

// Each slot is filled by the row's action rather than by loop position. The result is indexed by
// WindowAction, with each entry being the row's accelerator text copied into a std::string.
std::array<std::string, window_action_count> default_accelerators() {
    std::array<std::string, window_action_count> texts;
    for (const ActionRow& row : rows) {
        texts[static_cast<std::size_t>(row.action)] = row.default_accelerator;
    }
    return texts;
}

} // namespace ombrix::ui
