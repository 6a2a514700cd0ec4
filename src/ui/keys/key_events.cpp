#include "ui/keys/key_events.hpp"

#include "ui/keys/key_layout.hpp"
#include "ui/keys/key_names.hpp"
#include "util/gobject_ptr.hpp"
#include "util/translation.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ombrix::ui {

// The core names these keys itself; they must stay GDK's values.
static_assert(keys::Left == GDK_KEY_Left);
static_assert(keys::Up == GDK_KEY_Up);
static_assert(keys::Right == GDK_KEY_Right);
static_assert(keys::Down == GDK_KEY_Down);
static_assert(keys::Page_Up == GDK_KEY_Page_Up);
static_assert(keys::Page_Down == GDK_KEY_Page_Down);
static_assert(keys::KP_Left == GDK_KEY_KP_Left);
static_assert(keys::KP_Up == GDK_KEY_KP_Up);
static_assert(keys::KP_Right == GDK_KEY_KP_Right);
static_assert(keys::KP_Down == GDK_KEY_KP_Down);
static_assert(keys::KP_Page_Up == GDK_KEY_KP_Page_Up);
static_assert(keys::KP_Page_Down == GDK_KEY_KP_Page_Down);
static_assert(keys::KP_Add == GDK_KEY_KP_Add);
static_assert(keys::KP_Subtract == GDK_KEY_KP_Subtract);
static_assert(keys::KP_0 == GDK_KEY_KP_0);
static_assert(keys::F9 == GDK_KEY_F9);

std::optional<KeyCombo> parse_accelerator(std::string_view text) {
    std::string copy(text);
    guint keyval = 0;
    GdkModifierType modifiers = GdkModifierType(0);
    if (!gtk_accelerator_parse(copy.c_str(), &keyval, &modifiers) || keyval == 0) {
        return std::nullopt;
    }
    // GDK's Shift, Control and Alt bits are the ones the bindings use; any other modifier
    // stays set and makes the combination unusable.
    return KeyCombo{gdk_keyval_to_lower(keyval), static_cast<std::uint32_t>(modifiers)};
}

ShortcutMap load_shortcuts(const config::ShortcutsConfig& shortcuts) {
    ResolvedShortcuts resolved = resolve_shortcuts(shortcuts, parse_accelerator);
    for (const auto& warning : resolved.warnings) {
        std::fprintf(stderr, "%s\n", warning.c_str());
    }
    std::fflush(stderr);
    return resolved.map;
}

std::string binding_label(const ShortcutMap& map, WindowAction action) {
    KeyCombo combo = map.primary(action);
    std::string key;
    guint32 character = gdk_keyval_to_unicode(gdk_keyval_to_upper(combo.keyval));
    if (character > 0x20 && character != 0x7f) {
        char utf8[8] = {};
        g_unichar_to_utf8(character, utf8);
        key = utf8;
    } else {
        GCharPtr label(gtk_accelerator_get_label(combo.keyval, GdkModifierType(0)));
        key = label ? label.get() : "";
    }
    return shortcut_label(combo, key);
}

std::string action_tooltip(const ShortcutMap& map, WindowAction action) {
    return util::format(C_("tooltip", "%s (%s)"), _(action_row(action).label),
                        binding_label(map, action).c_str());
}

namespace {

// What the pressed key gives in the keymap's groups other than the active one, unshifted
// levels first.
std::vector<std::uint32_t> other_group_keyvals(GtkEventControllerKey* controller, guint keycode) {
    std::vector<std::uint32_t> others;
    auto* base = GTK_EVENT_CONTROLLER(controller);
    GdkEvent* event = gtk_event_controller_get_current_event(base);
    GtkWidget* widget = gtk_event_controller_get_widget(base);
    GdkKeymapKey* keys = nullptr;
    guint* keyvals = nullptr;
    int count = 0;
    if (event != nullptr && widget != nullptr &&
        gdk_display_map_keycode(gtk_widget_get_display(widget), keycode, &keys, &keyvals, &count)) {
        const guint active = gdk_key_event_get_layout(event);
        for (int unshifted = 1; unshifted >= 0; --unshifted) {
            for (int i = 0; i < count; ++i) {
                if (keys[i].group != static_cast<int>(active) &&
                    (keys[i].level == 0) == (unshifted == 1)) {
                    others.push_back(gdk_keyval_to_lower(keyvals[i]));
                }
            }
        }
        g_free(keys);
        g_free(keyvals);
    }
    return others;
}

} // namespace

std::optional<WindowAction> match_key_event(const ShortcutMap& map,
                                            GtkEventControllerKey* controller, guint keyval,
                                            guint keycode, GdkModifierType state) {
    const auto modifiers = static_cast<std::uint32_t>(state);
    const guint lower = gdk_keyval_to_lower(keyval);
    if (auto action = map.match(lower, modifiers)) {
        return action;
    }
    if (is_latin_keyval(lower)) {
        return std::nullopt;
    }
    return map.match_press(lower, modifiers, keycode, other_group_keyvals(controller, keycode));
}

bool is_preferences_key(GtkEventControllerKey* controller, guint keyval, guint keycode,
                        GdkModifierType state) {
    const auto modifiers = static_cast<std::uint32_t>(state);
    const guint lower = gdk_keyval_to_lower(keyval);
    if (opens_preferences(lower, modifiers)) {
        return true;
    }
    if (is_latin_keyval(lower)) {
        return false;
    }
    const std::vector<std::uint32_t> candidates =
        fallback_keyvals(lower, keycode, other_group_keyvals(controller, keycode));
    return std::ranges::any_of(candidates, [modifiers](std::uint32_t candidate) {
        return opens_preferences(candidate, modifiers);
    });
}

} // namespace ombrix::ui
