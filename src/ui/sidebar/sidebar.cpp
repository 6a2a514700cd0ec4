/*
 * Builds the sidebar column: a session list mirroring the session source, profile and split
 * buttons, and a theme chooser tied to the config store. Button handlers call the SidebarActions,
 * an activated row selects its session in the source, and the chooser writes the theme into the
 * store, whose subscription in create moves the chooser when the theme changes elsewhere.
 * shown_sessions_ keeps the records the rows display; update_session_rows diffs new records
 * against it so only changed rows are touched, and defers through sessions_stale_ while the column
 * is unmapped. Frame requests reveal and focus the selected row once layout has placed it.
 */
#include "ui/sidebar/sidebar.hpp"

#include "ui/accessible_name.hpp"
#include "ui/sidebar/session_label.hpp"
#include "ui/tab_manager/tab_icons.hpp"
#include "util/signal.hpp"
#include "util/translation.hpp"

#include <chrono>
#include <vector>

namespace ombrix::ui {
namespace {

// Frames a scroll to the selected row waits for the rows to be laid out.
constexpr int reveal_attempts = 30;

// The position of the selected tab's record, if one is selected.
std::optional<std::size_t> selected_index(const std::vector<Session>& sessions) {
    // A linear scan; if several records were selected, the first one would win.
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (sessions[i].selected) {
            return i;
        }
    }
    return std::nullopt;
}

// Shows each theme's name as a label; in the chooser's button the label ends in an ellipsis
// where the name is longer than the column, so the name never sets the column's width.
GtkListItemFactory* theme_name_factory(bool ellipsize) {
    // Both chooser factories come from here: setup makes the label once per item widget, and bind
    // sets its text from the item's string.
    GtkListItemFactory* factory = gtk_signal_list_item_factory_new();
    // The item is a GtkListItem; newer toolkits declare it as a plain object.
    connect<void(GtkSignalListItemFactory*, GObject*)>(
        factory, "setup", [ellipsize](GtkSignalListItemFactory*, GObject* item) {
            GtkWidget* label = gtk_label_new(nullptr);
            gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
            if (ellipsize) {
                gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
                gtk_widget_set_hexpand(label, TRUE);
            }
            gtk_list_item_set_child(GTK_LIST_ITEM(item), label);
        });
    connect<void(GtkSignalListItemFactory*, GObject*)>(
        factory, "bind", [](GtkSignalListItemFactory*, GObject* item) {
            // An item that is not a string object leaves the label empty.
            auto* name = GTK_STRING_OBJECT(gtk_list_item_get_item(GTK_LIST_ITEM(item)));
            gtk_label_set_text(GTK_LABEL(gtk_list_item_get_child(GTK_LIST_ITEM(item))),
                               name != nullptr ? gtk_string_object_get_string(name) : "");
        });
    return factory;
}

GtkWidget* heading(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_widget_add_css_class(label, "heading");
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    return label;
}

// The button expands to fill its grid or box cell, and the homogeneous containers give the buttons
// equal widths.
GtkWidget* text_button(const char* text, const char* tooltip) {
    GtkWidget* button = gtk_button_new_with_label(text);
    gtk_widget_set_tooltip_text(button, tooltip);
    gtk_widget_set_size_request(button, -1, 32);
    gtk_widget_add_css_class(button, "ombrix-sidebar-btn");
    gtk_widget_set_hexpand(button, TRUE);
    return button;
}

// A row's label and selection dot, found again when the row is brought up to date.
constexpr const char* row_label_key = "ombrix-session-label";
// The row's box, where the selection dot is added and removed as the last child.
constexpr const char* row_box_key = "ombrix-session-box";
// Set only when the row was built with an icon; the scale-factor handler skips rows without it.
constexpr const char* row_image_key = "ombrix-session-image";
// Caption and status are stored in session_row before show_activity first reads them.
constexpr const char* row_caption_key = "ombrix-session-caption";
constexpr const char* row_status_key = "ombrix-session-status";

// The caption under the title and the last outcome's mark, as the activity says.
void show_activity(GtkWidget* row, const SessionActivity& activity) {
    auto* caption = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(row), row_caption_key));
    const std::string text = session_caption(activity);
    gtk_label_set_text(GTK_LABEL(caption), text.c_str());
    // An empty caption is hidden, so the title line stands alone.
    gtk_widget_set_visible(caption, !text.empty());

    auto* status = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(row), row_status_key));
    const auto tooltip = session_status_tooltip(activity);
    gtk_widget_set_visible(status, tooltip.has_value());
    if (!tooltip) {
        return;
    }
    // A tooltip implies an exit status, so value_or only covers the type. Zero is success; any
    // other status, e.g. 1, gets the error icon and the "error" class.
    const bool failed = activity.exit_status.value_or(0) != 0;
    gtk_image_set_from_icon_name(GTK_IMAGE(status),
                                 failed ? "dialog-error-symbolic" : "object-select-symbolic");
    // The opposite class is removed first, so a row that goes from failure to success never
    // carries both.
    gtk_widget_remove_css_class(status, failed ? "success" : "error");
    gtk_widget_add_css_class(status, failed ? "error" : "success");
    gtk_widget_set_tooltip_text(status, tooltip->c_str());
}

GtkWidget* selection_dot() {
    GtkWidget* dot = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_add_css_class(dot, "ombrix-active-dot");
    gtk_widget_set_size_request(dot, 6, 6);
    gtk_widget_set_valign(dot, GTK_ALIGN_CENTER);
    gtk_widget_set_halign(dot, GTK_ALIGN_END);
    return dot;
}

// What a screen reader says for the row: its text, then what the shell is doing or did.
void name_session_row(GtkWidget* row, const std::string& text, const SessionActivity& activity) {
    set_accessible_name(row, text.c_str(), session_description(activity).c_str());
}

// The row's look for the session at this position: its label, and the active class and dot
// when it is the selected one. Only what differs from shown is touched.
void update_session_row(GtkWidget* row, std::size_t position, const Session& shown,
                        const Session& record) {
    // The label depends on title and pane count; the accessible name also depends on the activity.
    const bool text_changed = shown.title != record.title || shown.pane_count != record.pane_count;
    const bool activity_changed = shown.activity != record.activity;
    if (activity_changed) {
        show_activity(row, record.activity);
    }
    // The text is rebuilt when either part changes, because the accessible name combines the label
    // text with the activity description. The visible label is set only when its own text changed.
    if (text_changed || activity_changed) {
        const std::string text = session_label(position, record.title, record.pane_count);
        if (text_changed) {
            auto* label = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(row), row_label_key));
            gtk_label_set_text(GTK_LABEL(label), text.c_str());
        }
        name_session_row(row, text, record.activity);
    }
    if (shown.selected == record.selected) {
        return;
    }
    auto* box = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(row), row_box_key));
    if (record.selected) {
        gtk_widget_add_css_class(row, "active");
        gtk_box_append(GTK_BOX(box), selection_dot());
    } else {
        gtk_widget_remove_css_class(row, "active");
        // The dot is always the box's last child (session_row and the branch above both append it
        // after the status image), so removing the last child removes the dot. This relies on
        // shown.selected matching what the row displays.
        gtk_box_remove(GTK_BOX(box), gtk_widget_get_last_child(box));
    }
}

// Row layout: optional icon, a vertical box with title and caption, the status image, then the dot
// when selected.
GtkWidget* session_row(std::size_t position, const Session& record, GdkTexture* icon) {
    GtkWidget* row = gtk_list_box_row_new();
    gtk_widget_add_css_class(row, "ombrix-sidebar-row");
    gtk_widget_set_size_request(row, -1, 32);
    if (record.selected) {
        gtk_widget_add_css_class(row, "active");
    }
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_widget_set_size_request(box, -1, 32);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    // With no icon the row has no image and no image key.
    if (icon != nullptr) {
        GtkWidget* image = gtk_image_new_from_paintable(GDK_PAINTABLE(icon));
        gtk_image_set_pixel_size(GTK_IMAGE(image), 14);
        gtk_widget_set_valign(image, GTK_ALIGN_CENTER);
        gtk_box_append(GTK_BOX(box), image);
        g_object_set_data(G_OBJECT(row), row_image_key, image);
    }
    std::string text = session_label(position, record.title, record.pane_count);
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    gtk_widget_set_hexpand(label, TRUE);
    // A long title (a path, a command line) ends in "…" instead of widening the column or
    // being cut off.
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    gtk_widget_add_css_class(label, "ombrix-sidebar-session-label");
    // The command line running, or how long the last one took, under the title.
    GtkWidget* caption = gtk_label_new(nullptr);
    gtk_widget_set_halign(caption, GTK_ALIGN_START);
    gtk_label_set_ellipsize(GTK_LABEL(caption), PANGO_ELLIPSIZE_END);
    gtk_widget_add_css_class(caption, "caption");
    gtk_widget_add_css_class(caption, "dim-label");
    gtk_widget_add_css_class(caption, "ombrix-sidebar-session-caption");
    GtkWidget* texts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_set_hexpand(texts, TRUE);
    gtk_widget_set_valign(texts, GTK_ALIGN_CENTER);
    gtk_box_append(GTK_BOX(texts), label);
    gtk_box_append(GTK_BOX(texts), caption);
    gtk_box_append(GTK_BOX(box), texts);
    GtkWidget* status = gtk_image_new();
    gtk_image_set_pixel_size(GTK_IMAGE(status), 14);
    gtk_widget_set_valign(status, GTK_ALIGN_CENTER);
    gtk_box_append(GTK_BOX(box), status);
    g_object_set_data(G_OBJECT(row), row_caption_key, caption);
    g_object_set_data(G_OBJECT(row), row_status_key, status);
    // Called after the caption and status keys are set, because show_activity looks them up.
    show_activity(row, record.activity);
    if (record.selected) {
        gtk_box_append(GTK_BOX(box), selection_dot());
    }
    gtk_list_box_row_set_child(GTK_LIST_BOX_ROW(row), box);
    g_object_set_data(G_OBJECT(row), row_label_key, label);
    g_object_set_data(G_OBJECT(row), row_box_key, box);
    name_session_row(row, text, record.activity);
    return row;
}

// The chooser position of the configured theme: its first entry when the name is not listed.
guint theme_position(const theme::ThemeCatalogue& catalogue, const std::string& name) {
    // Matches the stored theme name, not the display name. An empty catalogue or an unknown name
    // both give position 0.
    auto themes = catalogue.list();
    for (std::size_t i = 0; i < themes.size(); ++i) {
        if (themes[i].first == name) {
            return static_cast<guint>(i);
        }
    }
    return 0;
}

} // namespace

Sidebar::Sidebar(std::weak_ptr<SessionSource> sessions, config::StoreHandle store,
                 theme::CatalogueHandle catalogue, SidebarActions actions)
    : sessions_(std::move(sessions)), store_(std::move(store)), catalogue_(std::move(catalogue)),
      actions_(std::move(actions)) {}

std::shared_ptr<Sidebar> Sidebar::create(std::weak_ptr<SessionSource> sessions,
                                         config::StoreHandle store,
                                         theme::CatalogueHandle catalogue, SidebarActions actions,
                                         const Tooltips& tooltips) {
    // Built with new because the constructor is private. build runs before the subscription, and
    // the handler holds the sidebar weakly, so the store does not keep it alive. Only a change of
    // theme moves the chooser.
    std::shared_ptr<Sidebar> sidebar(new Sidebar(std::move(sessions), std::move(store),
                                                 std::move(catalogue), std::move(actions)));
    sidebar->build(tooltips);
    sidebar->theme_follow_ =
        sidebar->store_->subscribe([weak = std::weak_ptr<Sidebar>(sidebar)](
                                       const config::Config& before, const config::Config& after) {
            auto self = weak.lock();
            if (self && before.appearance.theme != after.appearance.theme) {
                self->sync_theme_selection();
            }
        });
    return sidebar;
}

void Sidebar::build(const Tooltips& tooltips) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    box_ = ref_sink(box);
    gtk_widget_add_css_class(box, "ombrix-sidebar");
    // 180 pixels is the column's minimum width.
    gtk_widget_set_size_request(box, 180, -1);

    GtkWidget* top = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_widget_set_size_request(top, -1, 32);
    gtk_widget_set_valign(top, GTK_ALIGN_CENTER);
    GtkWidget* sessions = heading(_("SESSIONS"));
    gtk_widget_set_hexpand(sessions, TRUE);
    GtkWidget* add = gtk_button_new_from_icon_name("list-add-symbolic");
    gtk_widget_set_tooltip_text(add, _("New Tab"));
    set_accessible_name(add, _("New Tab"));
    gtk_widget_set_size_request(add, 32, 32);
    gtk_widget_set_valign(add, GTK_ALIGN_CENTER);
    for (const char* css : {"flat", "ombrix-sidebar-btn", "ombrix-sidebar-new-btn"}) {
        gtk_widget_add_css_class(add, css);
    }
    gtk_box_append(GTK_BOX(top), sessions);
    gtk_box_append(GTK_BOX(top), add);
    gtk_box_append(GTK_BOX(box), top);

    GtkWidget* list = gtk_list_box_new();
    list_ = ref(list);
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(list), GTK_SELECTION_SINGLE);
    GtkWidget* scrolled = gtk_scrolled_window_new();
    gtk_widget_set_vexpand(scrolled, TRUE);
    gtk_scrolled_window_set_min_content_height(GTK_SCROLLED_WINDOW(scrolled), 120);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), list);
    scrolled_ = ref(scrolled);
    gtk_box_append(GTK_BOX(box), scrolled);

    gtk_box_append(GTK_BOX(box), heading(_("PROFILES")));
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(grid), 4);
    gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
    gtk_grid_set_column_homogeneous(GTK_GRID(grid), TRUE);
    GtkWidget* fish = text_button("Fish", _("Launch Fish Shell"));
    GtkWidget* bash = text_button("Bash", _("Launch Bash Shell"));
    gtk_grid_attach(GTK_GRID(grid), fish, 0, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), bash, 1, 0, 1, 1);
    gtk_box_append(GTK_BOX(box), grid);

    gtk_box_append(GTK_BOX(box), heading(_("SPLIT PANES")));
    GtkWidget* splits = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_box_set_homogeneous(GTK_BOX(splits), TRUE);
    GtkWidget* horizontal =
        text_button(C_("split button", "Horiz"), tooltips.split_horizontal.c_str());
    GtkWidget* vertical = text_button(C_("split button", "Vert"), tooltips.split_vertical.c_str());
    gtk_box_append(GTK_BOX(splits), horizontal);
    gtk_box_append(GTK_BOX(splits), vertical);
    gtk_box_append(GTK_BOX(box), splits);

    gtk_box_append(GTK_BOX(box), heading(_("THEME")));
    std::vector<std::string> names;
    // The chooser lists display names, in the order that theme_position and on_theme_selected
    // index by.
    for (const auto& [name, display_name] : catalogue_->list()) {
        names.push_back(display_name);
    }
    std::vector<const char*> strings;
    for (const auto& name : names) {
        strings.push_back(name.c_str());
    }
    // strings points into names, which lives until build returns. The array ends in nullptr, as
    // gtk_string_list_new requires.
    strings.push_back(nullptr);
    // The drop-down takes the model over.
    GtkWidget* themes =
        gtk_drop_down_new(G_LIST_MODEL(gtk_string_list_new(strings.data())), nullptr);
    themes_ = ref(themes);
    set_accessible_name(themes, _("Theme"));
    // The button factory ellipsizes long names; the list factory shows them whole.
    auto button_factory = adopt(theme_name_factory(true));
    auto list_factory = adopt(theme_name_factory(false));
    gtk_drop_down_set_factory(GTK_DROP_DOWN(themes), button_factory.get());
    gtk_drop_down_set_list_factory(GTK_DROP_DOWN(themes), list_factory.get());
    gtk_widget_add_css_class(themes, "ombrix-theme-dropdown");
    gtk_widget_set_size_request(themes, -1, 32);
    // Selected before the handler is connected, so building chooses nothing.
    gtk_drop_down_set_selected(GTK_DROP_DOWN(themes),
                               theme_position(*catalogue_, store_->current().appearance.theme));
    gtk_box_append(GTK_BOX(box), themes);

    // Handlers are connected only after the initial chooser selection, so building triggers no
    // theme change.
    connect_controls(add, fish, bash, horizontal, vertical);
}

void Sidebar::connect_controls(GtkWidget* add, GtkWidget* fish, GtkWidget* bash,
                               GtkWidget* horizontal, GtkWidget* vertical) {
    // The widgets are owned by the column, which the sidebar keeps: handlers hold it weakly.
    std::weak_ptr<Sidebar> weak = weak_from_this();
    // Wires a button to an action on actions_; the action is skipped once the sidebar is gone.
    auto on_click = [weak](GtkWidget* button, auto action) {
        connect<void(GtkButton*)>(button, "clicked", [weak, action](GtkButton*) {
            if (auto self = weak.lock()) {
                action(self->actions_);
            }
        });
    };
    // The add button passes no shell; the profile buttons pass fixed shell paths.
    on_click(add, [](const SidebarActions& a) { a.new_tab(std::nullopt); });
    on_click(fish, [](const SidebarActions& a) { a.new_tab(std::string("/usr/bin/fish")); });
    on_click(bash, [](const SidebarActions& a) { a.new_tab(std::string("/bin/bash")); });
    on_click(horizontal, [](const SidebarActions& a) { a.split_horizontal(); });
    on_click(vertical, [](const SidebarActions& a) { a.split_vertical(); });

    // Escape anywhere in the column (an open chooser list closes first) gives the keyboard back
    // to the terminal.
    GtkEventController* keys = gtk_event_controller_key_new();
    connect<gboolean(GtkEventControllerKey*, guint, guint, GdkModifierType)>(
        keys, "key-pressed",
        [weak](GtkEventControllerKey*, guint keyval, guint, GdkModifierType state) -> gboolean {
            // Only Control, Shift and Alt count, so Escape with other state bits, such as Caps
            // Lock, still returns focus.
            const auto modifiers = static_cast<GdkModifierType>(
                state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_ALT_MASK));
            auto self = weak.lock();
            // With no return_focus action the key is not consumed and continues to other handlers.
            if (keyval != GDK_KEY_Escape || modifiers != 0 || !self ||
                !self->actions_.return_focus) {
                return FALSE;
            }
            self->actions_.return_focus();
            return TRUE;
        });
    gtk_widget_add_controller(box_.get(), keys);

    // Moved to a screen of another scale, the rows take pictures drawn for it.
    connect<void(GtkWidget*, GParamSpec*)>(
        box_.get(), "notify::scale-factor", [weak](GtkWidget* box, GParamSpec*) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // One texture is made for the new scale and shared by every row that shows an icon.
            auto icon = tab_icon_texture(gtk_widget_get_scale_factor(box));
            GtkListBox* list = GTK_LIST_BOX(self->list_.get());
            // The loop ends when get_row_at_index returns null past the last row.
            for (int i = 0; GtkListBoxRow* row = gtk_list_box_get_row_at_index(list, i); ++i) {
                if (auto* image =
                        static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(row), row_image_key))) {
                    gtk_image_set_from_paintable(GTK_IMAGE(image), GDK_PAINTABLE(icon.get()));
                }
            }
        });
    // Rows that went stale while the column was hidden are brought up to date when it is mapped.
    connect<void(GtkWidget*)>(box_.get(), "map", [weak](GtkWidget*) {
        if (auto self = weak.lock(); self && self->sessions_stale_) {
            self->update_session_rows();
        }
    });
    connect<void(GtkListBox*, GtkListBoxRow*)>(list_.get(), "row-activated",
                                               [weak](GtkListBox*, GtkListBoxRow* row) {
                                                   if (auto self = weak.lock()) {
                                                       self->on_row_activated(row);
                                                   }
                                               });
    // notify::selected also fires when sync_theme_selection sets the position; on_theme_selected
    // ignores it through syncing_theme_.
    connect<void(GtkDropDown*, GParamSpec*)>(themes_.get(), "notify::selected",
                                             [weak](GtkDropDown*, GParamSpec*) {
                                                 if (auto self = weak.lock()) {
                                                     self->on_theme_selected();
                                                 }
                                             });
}

void Sidebar::refresh_sessions() {
    // Rows are only of use on screen: a hidden column (as it starts) builds none, and is
    // brought up to date when it is shown.
    if (!gtk_widget_get_mapped(box_.get())) {
        sessions_stale_ = true;
        return;
    }
    // A tab title can change many times a second in every tab: the rows follow at most once a
    // frame.
    rows_update_.request(box_.get(), [this] { update_session_rows(); });
}

void Sidebar::update_session_rows() {
    // Checked again because the column can be unmapped between the request and the frame.
    if (!gtk_widget_get_mapped(box_.get())) {
        sessions_stale_ = true;
        return;
    }
    sessions_stale_ = false;
    // Noted first and the tab list let go before any widget is touched.
    auto source = sessions_.lock();
    // A source that is gone gives no records, so every row is removed.
    std::vector<Session> records = source ? source->sessions() : std::vector<Session>{};
    source.reset();

    // Most changes touch one row (a title, a split, the selection): the rows stay and only
    // what differs is changed; rows past the new end go and new ones are added.
    GtkListBox* list = session_list();
    // Rows are removed from the end, one per popped record. Example: 5 shown and 3 records remove
    // the rows at indexes 4 and then 3.
    while (shown_sessions_.size() > records.size()) {
        shown_sessions_.pop_back();
        GtkListBoxRow* last =
            gtk_list_box_get_row_at_index(list, static_cast<int>(shown_sessions_.size()));
        gtk_list_box_remove(list, GTK_WIDGET(last));
    }
    // The remaining pairs are compared in place; i + 1 is the 1-based position the label shows.
    for (std::size_t i = 0; i < shown_sessions_.size(); ++i) {
        if (shown_sessions_[i] != records[i]) {
            GtkListBoxRow* row = gtk_list_box_get_row_at_index(list, static_cast<int>(i));
            update_session_row(GTK_WIDGET(row), i + 1, shown_sessions_[i], records[i]);
        }
    }
    if (records.size() > shown_sessions_.size()) {
        // One texture at the column's current scale serves all the new rows.
        auto icon = tab_icon_texture(gtk_widget_get_scale_factor(box_.get()));
        for (std::size_t i = shown_sessions_.size(); i < records.size(); ++i) {
            gtk_list_box_append(list, session_row(i + 1, records[i], icon.get()));
        }
    }
    // Compared before the move, while shown_sessions_ still holds the old records.
    const bool selection_moved = selected_index(shown_sessions_) != selected_index(records);
    shown_sessions_ = std::move(records);
    if (selection_moved) {
        // The rows have their places once this frame is laid out.
        reveal_row_.request(box_.get(), [this] { reveal_selected_row(reveal_attempts); });
    }
}

void Sidebar::focus_sessions() {
    // Gives the column up to reveal_attempts frames to be mapped.
    focus_sessions_when_shown(reveal_attempts);
}

void Sidebar::focus_sessions_when_shown(int attempts_left) {
    // Shown just now, the column gets its place on screen and its rows in the next frames.
    focus_request_.request(box_.get(), [this, attempts_left] {
        if (!gtk_widget_get_mapped(box_.get())) {
            // Each unmapped frame retries with one attempt fewer; after the last attempt the
            // request ends with no focus change.
            if (attempts_left > 0) {
                focus_sessions_when_shown(attempts_left - 1);
            }
            return;
        }
        // Stale rows are rebuilt first, so the selected row exists before focus goes to it.
        if (sessions_stale_) {
            update_session_rows();
        }
        const std::optional<std::size_t> index = selected_index(shown_sessions_);
        GtkListBoxRow* row =
            gtk_list_box_get_row_at_index(session_list(), index ? static_cast<int>(*index) : 0);
        // With no selection the first row is tried. An empty list, or a row that refuses focus,
        // sends focus to the column's first focusable child instead.
        if (row == nullptr || !gtk_widget_grab_focus(GTK_WIDGET(row))) {
            gtk_widget_child_focus(box_.get(), GTK_DIR_TAB_FORWARD);
        }
    });
}

void Sidebar::reveal_selected_row(int attempts_left) {
    const std::optional<std::size_t> index = selected_index(shown_sessions_);
    GtkListBoxRow* row =
        index ? gtk_list_box_get_row_at_index(session_list(), static_cast<int>(*index)) : nullptr;
    GtkAdjustment* scroll =
        gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scrolled_.get()));
    if (row == nullptr || scroll == nullptr) {
        return;
    }
    graphene_rect_t bounds;
    // A row counts as placed once it has bounds in the list with a nonzero height and its bottom
    // lies within the adjustment's upper limit, so the scroll range already includes it.
    const bool placed = gtk_widget_compute_bounds(GTK_WIDGET(row), list_.get(), &bounds) &&
                        bounds.size.height > 0 &&
                        bounds.origin.y + bounds.size.height <= gtk_adjustment_get_upper(scroll);
    if (!placed) {
        // A busy machine may not have laid out the new rows yet: look again next frame.
        if (attempts_left > 1) {
            reveal_row_.request(box_.get(),
                                [this, attempts_left] { reveal_selected_row(attempts_left - 1); });
        }
        return;
    }
    const double top = bounds.origin.y;
    const double bottom = top + bounds.size.height;
    const double shown_from = gtk_adjustment_get_value(scroll);
    const double shown_to = shown_from + gtk_adjustment_get_page_size(scroll);
    // The scroll moves as little as possible. Example: page size 200 at value 0 and a row spanning
    // 250 to 282 set the value to 82, putting the row on the bottom edge; a row above the view
    // goes to the top edge.
    if (top < shown_from) {
        gtk_adjustment_set_value(scroll, top);
    } else if (bottom > shown_to) {
        gtk_adjustment_set_value(scroll, bottom - gtk_adjustment_get_page_size(scroll));
    }
}

void Sidebar::on_row_activated(GtkListBoxRow* row) {
    // The index is -1 for a row that is not in a list, which the check rejects.
    int index = gtk_list_box_row_get_index(row);
    auto source = sessions_.lock();
    if (source && index >= 0) {
        source->select_session(static_cast<std::size_t>(index));
    }
}

void Sidebar::on_theme_selected() {
    if (syncing_theme_) {
        return;
    }
    guint position = gtk_drop_down_get_selected(theme_dropdown());
    auto themes = catalogue_->list();
    // A position past the list, such as the chooser's invalid position with nothing selected, is
    // ignored.
    if (position >= themes.size()) {
        return;
    }
    // The windows restyle as the store tells them; a failed save is not shown.
    const std::string& name = themes[position].first;
    store_->update([&](config::Config& config) { config.appearance.theme = name; },
                   config::SaveTiming::now);
    // A zero-delay timer moves the focus on a later main-loop turn instead of inside the chooser's
    // own notification.
    focus_return_.start(std::chrono::milliseconds(0), [weak = weak_from_this()] {
        if (auto self = weak.lock(); self && self->actions_.return_focus) {
            self->actions_.return_focus();
        }
    });
}

void Sidebar::sync_theme_selection() {
    guint position = theme_position(*catalogue_, store_->current().appearance.theme);
    // Returning early when the chooser already shows the theme avoids a needless notification.
    if (gtk_drop_down_get_selected(theme_dropdown()) == position) {
        return;
    }
    // The flag surrounds set_selected so that the notification it causes does not write the theme
    // back into the store.
    syncing_theme_ = true;
    gtk_drop_down_set_selected(theme_dropdown(), position);
    syncing_theme_ = false;
}

} // namespace ombrix::ui
