#include "ui/preferences_dialog/preferences_dialog.hpp"

#include "config/storage.hpp"
#include "ui/adw_compat.hpp"
#include "ui/preferences_dialog/preference_rows.hpp"
#include "ui/window/window_theme.hpp"
#include "util/gobject_ptr.hpp"
#include "util/signal.hpp"

#include <adwaita.h>
#include <memory>
#include <string>

namespace ombrix::ui {
namespace {

// What every row handler of one dialog shares. The window is held weakly: a dialog that
// outlives its window for a moment must not keep the window's terminals.
struct PreferencesDialog {
    config::ConfigHandle config;
    prefs::ThemeList themes; // as the catalogue listed them when the dialog was built
    std::weak_ptr<WindowContext> window;
    // Set while the theme row moves to show a theme chosen elsewhere: that is no new choice.
    bool following_theme = false;
};

using DialogRef = std::shared_ptr<PreferencesDialog>;

// After a row wrote the configuration: save (a failure leaves the change in memory for the
// next save, and is not shown), then re-apply where the row says so.
void commit(const PreferencesDialog& dialog, const prefs::RowLayout& row, bool written) {
    if (!written) {
        return;
    }
    (void)config::save_config(*dialog.config);
    auto window = dialog.window.lock();
    if (!window) {
        return;
    }
    if (row.applies_to_terminals) {
        apply_config_to_terminals(*window);
    }
    if (row.setting == prefs::Setting::theme && window->sidebar) {
        window->sidebar->sync_theme_selection();
    }
}

GtkWidget* combo_row(const DialogRef& dialog, const prefs::RowLayout& row) {
    auto labels = adopt(gtk_string_list_new(nullptr));
    if (row.setting == prefs::Setting::theme) {
        for (const auto& [name, display_name] : dialog->themes) {
            gtk_string_list_append(labels.get(), display_name.c_str());
        }
    } else {
        for (std::string_view label : prefs::combo_labels(row.setting)) {
            gtk_string_list_append(labels.get(), std::string(label).c_str());
        }
    }
    GtkWidget* widget = adw_combo_row_new();
    adw_combo_row_set_model(ADW_COMBO_ROW(widget), G_LIST_MODEL(labels.get()));
    adw_combo_row_set_selected(ADW_COMBO_ROW(widget),
                               prefs::combo_position(*dialog->config, row.setting, dialog->themes));
    connect<void(AdwComboRow*, GParamSpec*)>(
        widget, "notify::selected", [dialog, row](AdwComboRow* combo, GParamSpec*) {
            if (dialog->following_theme) {
                return;
            }
            bool written = prefs::write_combo(*dialog->config, row.setting,
                                              adw_combo_row_get_selected(combo), dialog->themes);
            commit(*dialog, row, written);
        });
    return widget;
}

GtkWidget* spin_row(const DialogRef& dialog, const prefs::RowLayout& row) {
    const prefs::SpinRange& range = *row.range;
    // The adjustment clamps a value from the file that lies outside the row's range; that
    // is shown, not saved.
    auto adjustment =
        ref_sink(gtk_adjustment_new(prefs::spin_value(*dialog->config, row.setting), range.lower,
                                    range.upper, range.step, range.page, 0.0));
    GtkWidget* widget = compat::spin_row_new(std::string(row.title).c_str(), adjustment.get(),
                                             range.climb_rate, range.digits);
    connect<void(GtkAdjustment*)>(
        adjustment.get(), "value-changed", [dialog, row](GtkAdjustment* changed) {
            bool written =
                prefs::write_spin(*dialog->config, row.setting, gtk_adjustment_get_value(changed));
            commit(*dialog, row, written);
        });
    return widget;
}

GtkWidget* entry_row(const DialogRef& dialog, const prefs::RowLayout& row) {
    GtkWidget* widget = adw_entry_row_new();
    gtk_editable_set_text(GTK_EDITABLE(widget),
                          prefs::entry_text(*dialog->config, row.setting).c_str());
    // Every keystroke is a change: a family typed letter by letter is applied as it grows.
    connect<void(GtkEditable*)>(widget, "changed", [dialog, row](GtkEditable* editable) {
        bool written =
            prefs::write_entry(*dialog->config, row.setting, gtk_editable_get_text(editable));
        commit(*dialog, row, written);
    });
    return widget;
}

GtkWidget* switch_row(const DialogRef& dialog, const prefs::RowLayout& row) {
    GtkWidget* widget = compat::switch_row_new(std::string(row.title).c_str());
    compat::switch_row_set_active(widget, prefs::toggle_value(*dialog->config, row.setting));
    connect<void(GObject*, GParamSpec*)>(
        compat::switch_row_state(widget), "notify::active",
        [dialog, row](GObject* state, GParamSpec*) {
            gboolean active = FALSE;
            g_object_get(state, "active", &active, nullptr);
            commit(*dialog, row, prefs::write_toggle(*dialog->config, row.setting, active));
        });
    return widget;
}

// The theme row shows the configured theme when the sidebar's chooser changes it. The
// chooser outlives the dialog, so the connection ends with the row.
void follow_sidebar_theme(const DialogRef& dialog, GtkWidget* theme_row) {
    auto window = dialog->window.lock();
    if (!window || !window->sidebar) {
        return;
    }
    GtkDropDown* chooser = window->sidebar->theme_dropdown();
    gulong handler = connect<void(GtkDropDown*, GParamSpec*)>(
        chooser, "notify::selected",
        [dialog, weak_row = GWeakPtr<GtkWidget>(theme_row)](GtkDropDown*, GParamSpec*) {
            auto row = weak_row.get();
            if (!row) {
                return;
            }
            unsigned position =
                prefs::combo_position(*dialog->config, prefs::Setting::theme, dialog->themes);
            if (adw_combo_row_get_selected(ADW_COMBO_ROW(row.get())) == position) {
                return;
            }
            dialog->following_theme = true;
            adw_combo_row_set_selected(ADW_COMBO_ROW(row.get()), position);
            dialog->following_theme = false;
        });
    connect<void(GtkWidget*)>(
        theme_row, "destroy", [weak_chooser = GWeakPtr<GtkDropDown>(chooser), handler](GtkWidget*) {
            auto alive = weak_chooser.get();
            if (alive && g_signal_handler_is_connected(alive.get(), handler)) {
                g_signal_handler_disconnect(alive.get(), handler);
            }
        });
}

GtkWidget* build_row(const DialogRef& dialog, const prefs::RowLayout& row) {
    GtkWidget* widget = nullptr;
    switch (row.kind) {
    case prefs::RowKind::combo:
        widget = combo_row(dialog, row);
        break;
    case prefs::RowKind::spin:
        return spin_row(dialog, row);
    case prefs::RowKind::entry:
        widget = entry_row(dialog, row);
        break;
    case prefs::RowKind::toggle:
        return switch_row(dialog, row);
    }
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(widget), std::string(row.title).c_str());
    return widget;
}

} // namespace

GtkWidget* open_preferences_dialog(GtkWindow* parent, const WindowContextRef& window) {
    auto dialog = std::make_shared<PreferencesDialog>(
        PreferencesDialog{window->config, window->catalogue->list(), window, false});

    GtkWidget* preferences = compat::preferences_new("Preferences");
    gtk_widget_add_css_class(preferences, "ombrix-preferences");
    gtk_widget_add_css_class(preferences, "ombrix-preferences-dialog");
    for (const auto& page_layout : prefs::layout()) {
        GtkWidget* page = adw_preferences_page_new();
        adw_preferences_page_set_title(ADW_PREFERENCES_PAGE(page),
                                       std::string(page_layout.title).c_str());
        adw_preferences_page_set_icon_name(ADW_PREFERENCES_PAGE(page),
                                           std::string(page_layout.icon_name).c_str());
        for (const auto& group_layout : page_layout.groups) {
            GtkWidget* group = adw_preferences_group_new();
            adw_preferences_group_set_title(ADW_PREFERENCES_GROUP(group),
                                            std::string(group_layout.title).c_str());
            for (const auto& row : group_layout.rows) {
                GtkWidget* widget = build_row(dialog, row);
                if (row.setting == prefs::Setting::theme) {
                    follow_sidebar_theme(dialog, widget);
                }
                adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), widget);
            }
            adw_preferences_page_add(ADW_PREFERENCES_PAGE(page), ADW_PREFERENCES_GROUP(group));
        }
        compat::preferences_add_page(preferences, ADW_PREFERENCES_PAGE(page));
    }
    compat::preferences_present(preferences, parent);
    return preferences;
}

} // namespace ombrix::ui
