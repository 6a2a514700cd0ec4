#pragma once

#include "ui/window/main_window.hpp"

#include <adwaita.h>

namespace ombrix::ui {

// The window's header: sidebar toggle and new-tab button on the left, the tab bar as title,
// find and preferences on the right. The widgets belong to the header; these are borrowed.
struct HeaderBar {
    GtkWidget* header = nullptr;
    GtkToggleButton* sidebar_toggle = nullptr;
    GtkWidget* new_tab = nullptr;
    GtkWidget* find = nullptr;
    GtkWidget* preferences = nullptr;
};

// Builds the header around the tab bar (floating: hand header to its parent or sink it). The
// tooltips name the shortcuts' keys.
HeaderBar build_header_bar(AdwTabBar* tab_bar, const ShortcutMap& shortcuts);

// The toggle shows and hides the sidebar (and records it in the configuration), the new-tab
// button opens a tab, find toggles the search bar, preferences opens a new preferences dialog.
// Buttons leave the keyboard with the terminal.
void connect_header_actions(const HeaderBar& header, const MainWindow& window);

// Shows or hides the window's sidebar and keeps the header toggle (state and icon) in step;
// the toggle's handler records the visibility in the configuration.
void set_sidebar_visible(GtkWidget* split_view, GtkToggleButton* toggle, bool visible);

} // namespace ombrix::ui
