#include "ui/pane/context_menu.hpp"

#include "terminal/terminal_settings.hpp"
#include "ui/keys/key_events.hpp"
#include "ui/pane/links.hpp"
#include "ui/pane/pane_actions.hpp"
#include "util/gobject_ptr.hpp"
#include "util/signal.hpp"
#include "util/translation.hpp"

namespace ombrix::ui {

namespace {

constexpr const char* popover_key = "ombrix-context-menu";
constexpr const char* copy_item_key = "ombrix-context-copy";
constexpr const char* attached_key = "ombrix-context-menu-attached";

constexpr const char* link_section_key = "ombrix-context-link-section";
constexpr const char* link_key = "ombrix-context-link";

// A row of the menu: an icon, a label and the binding in force (empty: the item has none).
GtkWidget* context_menu_item(const char* icon_name, const char* text,
                             const std::string& shortcut_label) {
    GtkWidget* button = gtk_button_new();
    gtk_widget_add_css_class(button, "flat");
    gtk_widget_add_css_class(button, "ombrix-context-item");
    gtk_widget_set_can_focus(button, FALSE);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    GtkWidget* image = gtk_image_new_from_icon_name(icon_name);
    gtk_image_set_pixel_size(GTK_IMAGE(image), 14);
    GtkWidget* label = gtk_label_new(text);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    gtk_widget_set_hexpand(label, TRUE);
    gtk_box_append(GTK_BOX(row), image);
    gtk_box_append(GTK_BOX(row), label);
    // An item without a binding (the link items) shows none.
    if (!shortcut_label.empty()) {
        GtkWidget* shortcut = gtk_label_new(shortcut_label.c_str());
        gtk_widget_set_halign(shortcut, GTK_ALIGN_END);
        gtk_widget_add_css_class(shortcut, "ombrix-context-shortcut");
        gtk_box_append(GTK_BOX(row), shortcut);
    }
    gtk_button_set_child(GTK_BUTTON(button), row);
    return button;
}

// An action's row: its icon and label from the action table, and its binding in force.
GtkWidget* context_menu_item(const ShortcutMap& bindings, const ActionRow& info) {
    return context_menu_item(info.icon_name, _(info.label), binding_label(bindings, info.action));
}

// The link the menu was opened on (set by open_context_menu).
std::string menu_link(GtkPopover* popover) {
    const auto* link = static_cast<const char*>(g_object_get_data(G_OBJECT(popover), link_key));
    return link != nullptr ? link : "";
}

// "Open Link" and "Copy Link Address" with a separator under them, shown only when the menu is
// opened on a link.
GtkWidget* link_section(GtkPopover* popover, VteTerminal* terminal) {
    GtkWidget* section = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    GtkWidget* open = context_menu_item("web-browser-symbolic", _("Open Link"), "");
    GtkWidget* copy = context_menu_item("edit-copy-symbolic", _("Copy Link Address"), "");
    gtk_box_append(GTK_BOX(section), open);
    gtk_box_append(GTK_BOX(section), copy);
    gtk_box_append(GTK_BOX(section), gtk_separator_new(GTK_ORIENTATION_HORIZONTAL));
    // The popover lives inside the terminal: both are held weakly.
    auto run = [weak_popover = GWeakPtr<GtkPopover>(popover),
                weak_terminal = GWeakPtr<VteTerminal>(terminal)](bool opening) {
        auto menu = weak_popover.get();
        auto target = weak_terminal.get();
        if (!menu || !target) {
            return;
        }
        const std::string link = menu_link(menu.get());
        gtk_popover_popdown(menu.get());
        if (link.empty()) {
            return;
        }
        if (opening) {
            open_link(GTK_WIDGET(target.get()), link);
        } else {
            gdk_clipboard_set_text(gtk_widget_get_clipboard(GTK_WIDGET(target.get())),
                                   link.c_str());
        }
    };
    connect<void(GtkButton*)>(open, "clicked", [run](GtkButton*) { run(true); });
    connect<void(GtkButton*)>(copy, "clicked", [run](GtkButton*) { run(false); });
    gtk_widget_set_visible(section, FALSE);
    return section;
}

// Closes the menu, then runs the action on the pane's terminal. The popover lives inside the
// terminal, which the pane owns, so the handler refers to both weakly instead of keeping
// either alive.
void on_item_clicked(GtkWidget* item, GtkPopover* popover, const terminal::PaneRef& pane,
                     WindowAction action) {
    connect<void(GtkButton*)>(item, "clicked",
                              [weak_popover = GWeakPtr<GtkPopover>(popover),
                               weak_pane = std::weak_ptr<terminal::TerminalPane>(pane),
                               action](GtkButton*) {
                                  if (auto menu = weak_popover.get()) {
                                      gtk_popover_popdown(menu.get());
                                  }
                                  if (auto target = weak_pane.lock()) {
                                      run_pane_action(action, *target);
                                  }
                              });
}

// The menu does not hide itself on outside clicks: a self-hiding popover swallows the press
// that dismisses it, so a second right click would only close the menu instead of moving it.
// Each window gets one dismisser, installed with its first menu, for whichever menu of the
// window is open: a press anywhere else in the window (except a right click into that menu's
// terminal, which moves it), a key (Escape is consumed) or the window losing the focus closes
// it.
constexpr const char* dismisser_key = "ombrix-context-menu-dismisser";

struct MenuDismisser {
    GWeakPtr<GtkPopover> open;

    GObjectPtr<GtkPopover> shown() const {
        auto menu = open.get();
        return menu && gtk_widget_get_visible(GTK_WIDGET(menu.get())) ? menu : nullptr;
    }
};

void on_window_press(GtkGestureClick* gesture, double x, double y, MenuDismisser& dismisser) {
    auto menu = dismisser.shown();
    if (!menu) {
        return;
    }
    GtkEventController* controller = GTK_EVENT_CONTROLLER(gesture);
    GdkEvent* event = gtk_event_controller_get_current_event(controller);
    GdkSurface* menu_surface = gtk_native_get_surface(GTK_NATIVE(menu.get()));
    if (event != nullptr && gdk_event_get_surface(event) == menu_surface) {
        return; // a press on the menu itself: its items handle it
    }
    GtkWidget* window = gtk_event_controller_get_widget(controller);
    GtkWidget* terminal = gtk_widget_get_parent(GTK_WIDGET(menu.get()));
    GtkWidget* picked = gtk_widget_pick(window, x, y, GTK_PICK_DEFAULT);
    const bool secondary =
        gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(gesture)) == GDK_BUTTON_SECONDARY;
    if (secondary && picked != nullptr &&
        (picked == terminal || gtk_widget_is_ancestor(picked, terminal))) {
        return; // the terminal's own gesture moves the menu to the new place
    }
    gtk_popover_popdown(menu.get());
    if (!secondary) {
        // Like any menu, the click that dismisses it does nothing else.
        gtk_gesture_set_state(GTK_GESTURE(gesture), GTK_EVENT_SEQUENCE_CLAIMED);
    }
}

gboolean on_window_key(guint keyval, MenuDismisser& dismisser) {
    auto menu = dismisser.shown();
    if (!menu) {
        return FALSE;
    }
    gtk_popover_popdown(menu.get());
    return keyval == GDK_KEY_Escape ? TRUE : FALSE;
}

MenuDismisser* dismisser_for(GtkWidget* window) {
    if (auto* existing =
            static_cast<MenuDismisser*>(g_object_get_data(G_OBJECT(window), dismisser_key))) {
        return existing;
    }
    // Owned by the window; the controllers and handlers below die with it.
    auto* dismisser = new MenuDismisser();
    g_object_set_data_full(G_OBJECT(window), dismisser_key, dismisser,
                           [](gpointer data) { delete static_cast<MenuDismisser*>(data); });

    GtkGesture* click = gtk_gesture_click_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), 0);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(click), GTK_PHASE_CAPTURE);
    connect<void(GtkGestureClick*, int, double, double)>(
        click, "pressed", [dismisser](GtkGestureClick* gesture, int, double x, double y) {
            on_window_press(gesture, x, y, *dismisser);
        });
    gtk_widget_add_controller(window, GTK_EVENT_CONTROLLER(click));

    GtkEventController* keys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    connect<gboolean(GtkEventControllerKey*, guint, guint, GdkModifierType)>(
        keys, "key-pressed",
        [dismisser](GtkEventControllerKey*, guint keyval, guint, GdkModifierType) -> gboolean {
            return on_window_key(keyval, *dismisser);
        });
    gtk_widget_add_controller(window, keys);

    if (GTK_IS_WINDOW(window)) {
        connect<void(GtkWindow*, GParamSpec*)>(window, "notify::is-active",
                                               [dismisser](GtkWindow* w, GParamSpec*) {
                                                   auto menu = dismisser->shown();
                                                   if (menu && !gtk_window_is_active(w)) {
                                                       gtk_popover_popdown(menu.get());
                                                   }
                                               });
    }
    return dismisser;
}

// A parented popover must be unparented before its parent finalizes; "destroy" runs while the
// terminal is being disposed. An open popover is closed first: unparented while shown, it
// stays referenced and is never freed.
void on_terminal_destroy(GtkWidget* widget) {
    auto* terminal = VTE_TERMINAL(widget);
    GtkPopover* popover = context_menu_of(terminal);
    if (popover == nullptr) {
        return;
    }
    g_object_set_data(G_OBJECT(terminal), popover_key, nullptr);
    gtk_popover_popdown(popover);
    gtk_widget_unparent(GTK_WIDGET(popover));
}

// The menu itself, made the first time it opens: most terminals are never right-clicked.
GtkPopover* build_context_menu(const terminal::PaneRef& pane,
                               const config::ShortcutsConfig& shortcuts) {
    VteTerminal* terminal = pane->terminal();
    GtkWidget* popover = gtk_popover_new();
    gtk_widget_set_parent(popover, GTK_WIDGET(terminal));
    gtk_popover_set_has_arrow(GTK_POPOVER(popover), FALSE);
    gtk_popover_set_autohide(GTK_POPOVER(popover), FALSE);
    gtk_widget_add_css_class(popover, "ombrix-context-menu");

    GtkWidget* items = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    GtkWidget* links = link_section(GTK_POPOVER(popover), terminal);
    gtk_box_append(GTK_BOX(items), links);
    g_object_set_data(G_OBJECT(popover), link_section_key, links);
    // Rejected strings were reported when the window read them; here they only fall back.
    const ShortcutMap bindings = resolve_shortcuts(shortcuts, parse_accelerator).map;
    auto* menu = GTK_POPOVER(popover);
    for (const ActionRow& row : action_rows()) {
        if (!row.in_context_menu) {
            continue;
        }
        GtkWidget* item = context_menu_item(bindings, row);
        gtk_box_append(GTK_BOX(items), item);
        on_item_clicked(item, menu, pane, row.action);
        if (row.action == WindowAction::copy) {
            // Offered only for a selection (open_context_menu).
            g_object_set_data(G_OBJECT(popover), copy_item_key, item);
        }
    }
    gtk_popover_set_child(GTK_POPOVER(popover), items);

    g_object_set_data(G_OBJECT(terminal), popover_key, popover);
    g_signal_connect(terminal, "destroy", G_CALLBACK(on_terminal_destroy), nullptr);
    return menu;
}

// Opens the menu at the pointer, Copy offered only for a selection, and the link items first
// when it is opened on a link.
void open_context_menu(VteTerminal* terminal, GtkPopover* popover, double x, double y) {
    const std::optional<std::string> link = link_at(terminal, x, y);
    g_object_set_data_full(G_OBJECT(popover), link_key, link ? g_strdup(link->c_str()) : nullptr,
                           g_free);
    if (auto* section =
            static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(popover), link_section_key))) {
        gtk_widget_set_visible(section, link.has_value());
    }
    auto* copy_item = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(popover), copy_item_key));
    if (copy_item != nullptr) {
        gtk_widget_set_sensitive(copy_item, vte_terminal_get_has_selection(terminal));
    }
    const GdkRectangle target{terminal::saturating_int32(x), terminal::saturating_int32(y), 1, 1};
    gtk_popover_set_pointing_to(popover, &target);
    if (GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(terminal))) {
        dismisser_for(GTK_WIDGET(root))->open = GWeakPtr<GtkPopover>(popover);
    }
    gtk_popover_popup(popover);
}

} // namespace

void attach_context_menu(const terminal::PaneRef& pane, const config::ShortcutsConfig& shortcuts) {
    VteTerminal* terminal = pane->terminal();
    if (g_object_get_data(G_OBJECT(terminal), attached_key) != nullptr) {
        return;
    }
    g_object_set_data(G_OBJECT(terminal), attached_key, GINT_TO_POINTER(1));

    GtkGesture* gesture = gtk_gesture_click_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(gesture), GDK_BUTTON_SECONDARY);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(gesture), GTK_PHASE_CAPTURE);
    // The gesture lives inside the terminal, which the pane owns: the pane is held weakly.
    connect<void(GtkGestureClick*, int, double, double)>(
        gesture, "pressed",
        [weak_pane = std::weak_ptr<terminal::TerminalPane>(pane),
         shortcuts](GtkGestureClick* click, int /*n_press*/, double x, double y) {
            auto target = weak_pane.lock();
            if (!target) {
                return;
            }
            GtkPopover* popover = context_menu_of(target->terminal());
            if (popover == nullptr) {
                popover = build_context_menu(target, shortcuts);
            }
            open_context_menu(target->terminal(), popover, x, y);
            gtk_gesture_set_state(GTK_GESTURE(click), GTK_EVENT_SEQUENCE_CLAIMED);
        });
    gtk_widget_add_controller(GTK_WIDGET(terminal), GTK_EVENT_CONTROLLER(gesture));
}

GtkPopover* context_menu_of(VteTerminal* terminal) {
    return static_cast<GtkPopover*>(g_object_get_data(G_OBJECT(terminal), popover_key));
}

} // namespace ombrix::ui
