#include "ui/preferences_dialog/preferences_dialog.hpp"

#include "ui/adw_compat.hpp"
#include "ui/keys/text_entry_keys.hpp"
#include "ui/preferences_dialog/font_chooser.hpp"
#include "ui/preferences_dialog/preference_rows.hpp"
#include "util/gobject_ptr.hpp"
#include "util/poll.hpp"
#include "util/signal.hpp"
#include "util/translation.hpp"

#include <adwaita.h>
#include <memory>
#include <string>

namespace ombrix::ui {
namespace {

// What every row handler of one dialog shares. Re-applying a change is the windows' business:
// they follow the store.
struct PreferencesDialog {
    config::StoreHandle store;
    prefs::ThemeList themes; // as the catalogue listed them when the dialog was built
    // Set while the theme row moves to show a theme chosen elsewhere: that is no new choice.
    bool following_theme = false;
    // The theme row following theme changes made elsewhere, until the dialog goes.
    config::ConfigStore::Subscription theme_follow;
};

using DialogRef = std::shared_ptr<PreferencesDialog>;

// A title or label of the layout in the user's language. The layout's texts are literals, so
// the view ends where the literal ends.
const char* shown(std::string_view marked) {
    return _(marked.data());
}

// Writes a row's value into the configuration. A text typed letter by letter is saved once the
// typing pauses (or the row loses the keyboard, or the dialog closes); every other row saves at
// once. A failed save leaves the change in memory for the next save, and is not shown.
void commit(const PreferencesDialog& dialog, const prefs::RowLayout& row,
            const std::function<void(config::Config&)>& write) {
    const config::SaveTiming timing = row.kind == prefs::RowKind::entry
                                          ? config::SaveTiming::when_settled
                                          : config::SaveTiming::now;
    dialog.store->update(write, timing);
}

// Once a choice row's list has closed, the keyboard goes back to the row: the list keeps it
// while it closes, and a keyboard user would be left with nothing focused, Escape and Tab
// doing nothing. Looked at every 10 ms, for 1 s at most.
void give_focus_back_after_choice(GtkWidget* row) {
    const auto focus_of = [](GtkWidget* widget) -> GtkWidget* {
        GtkRoot* root = gtk_widget_get_root(widget);
        return root != nullptr ? gtk_root_get_focus(root) : nullptr;
    };
    util::poll_then(
        std::chrono::milliseconds(10), 100,
        [weak = GWeakPtr<GtkWidget>(row), focus_of] {
            auto shown = weak.get();
            GtkWidget* focus = shown ? focus_of(shown.get()) : nullptr;
            return focus != nullptr && focus != shown.get() &&
                   gtk_widget_is_ancestor(focus, shown.get()) && gtk_widget_get_mapped(focus);
        },
        [weak = GWeakPtr<GtkWidget>(row), focus_of] {
            auto shown = weak.get();
            if (!shown) {
                return;
            }
            GtkWidget* focus = focus_of(shown.get());
            if (focus == nullptr || !gtk_widget_get_mapped(focus)) {
                gtk_widget_grab_focus(shown.get());
            }
        });
}

GtkWidget* combo_row(const DialogRef& dialog, const prefs::RowLayout& row) {
    auto labels = adopt(gtk_string_list_new(nullptr));
    if (row.setting == prefs::Setting::theme) {
        for (const auto& [name, display_name] : dialog->themes) {
            gtk_string_list_append(labels.get(), display_name.c_str());
        }
    } else {
        for (std::string_view label : prefs::combo_labels(row.setting)) {
            gtk_string_list_append(labels.get(), shown(label));
        }
    }
    GtkWidget* widget = adw_combo_row_new();
    adw_combo_row_set_model(ADW_COMBO_ROW(widget), G_LIST_MODEL(labels.get()));
    adw_combo_row_set_selected(
        ADW_COMBO_ROW(widget),
        prefs::combo_position(dialog->store->current(), row.setting, dialog->themes));
    connect<void(AdwComboRow*, GParamSpec*)>(
        widget, "notify::selected", [dialog, row](AdwComboRow* combo, GParamSpec*) {
            if (dialog->following_theme) {
                return;
            }
            const unsigned position = adw_combo_row_get_selected(combo);
            commit(*dialog, row, [&](config::Config& config) {
                prefs::write_combo(config, row.setting, position, dialog->themes);
            });
            give_focus_back_after_choice(GTK_WIDGET(combo));
        });
    return widget;
}

GtkWidget* spin_row(const DialogRef& dialog, const prefs::RowLayout& row) {
    const prefs::SpinRange& range = *row.range;
    // The adjustment clamps a value from the file that lies outside the row's range; that
    // is shown, not saved.
    auto adjustment =
        ref_sink(gtk_adjustment_new(prefs::spin_value(dialog->store->current(), row.setting),
                                    range.lower, range.upper, range.step, range.page, 0.0));
    GtkWidget* widget =
        compat::spin_row_new(shown(row.title), adjustment.get(), range.climb_rate, range.digits);
    connect<void(GtkAdjustment*)>(
        adjustment.get(), "value-changed", [dialog, row](GtkAdjustment* changed) {
            const double value = gtk_adjustment_get_value(changed);
            commit(*dialog, row,
                   [&](config::Config& config) { prefs::write_spin(config, row.setting, value); });
        });
    return widget;
}

GtkWidget* entry_row(const DialogRef& dialog, const prefs::RowLayout& row) {
    GtkWidget* widget = adw_entry_row_new();
    gtk_editable_set_text(GTK_EDITABLE(widget),
                          prefs::entry_text(dialog->store->current(), row.setting).c_str());
    // Every keystroke is a change: a family typed letter by letter is applied as it grows, and
    // saved when the typing pauses.
    connect<void(GtkEditable*)>(widget, "changed", [dialog, row](GtkEditable* editable) {
        const std::string text = gtk_editable_get_text(editable);
        commit(*dialog, row,
               [&](config::Config& config) { prefs::write_entry(config, row.setting, text); });
    });
    // Leaving the row ends the typing: what it wrote is saved now.
    GtkEventController* focus = gtk_event_controller_focus_new();
    connect<void(GtkEventControllerFocus*)>(
        focus, "leave", [store = dialog->store](GtkEventControllerFocus*) { store->flush(); });
    gtk_widget_add_controller(widget, focus);
    add_font_chooser(widget, prefs::font_choice(row.setting));
    return widget;
}

GtkWidget* switch_row(const DialogRef& dialog, const prefs::RowLayout& row) {
    GtkWidget* widget = compat::switch_row_new(shown(row.title));
    compat::switch_row_set_active(widget,
                                  prefs::toggle_value(dialog->store->current(), row.setting));
    connect<void(GObject*, GParamSpec*)>(compat::switch_row_state(widget), "notify::active",
                                         [dialog, row](GObject* state, GParamSpec*) {
                                             gboolean active = FALSE;
                                             g_object_get(state, "active", &active, nullptr);
                                             commit(*dialog, row, [&](config::Config& config) {
                                                 prefs::write_toggle(config, row.setting, active);
                                             });
                                         });
    return widget;
}

// The theme row shows the configured theme when it is chosen elsewhere (the sidebar's chooser).
// The row is held weakly; the subscription ends with the dialog.
void follow_theme(const DialogRef& dialog, GtkWidget* theme_row) {
    dialog->theme_follow =
        dialog->store->subscribe([weak_dialog = std::weak_ptr<PreferencesDialog>(dialog),
                                  weak_row = GWeakPtr<GtkWidget>(theme_row)](
                                     const config::Config& before, const config::Config& after) {
            auto dialog = weak_dialog.lock();
            auto row = weak_row.get();
            if (!dialog || !row || before.appearance.theme == after.appearance.theme) {
                return;
            }
            unsigned position = prefs::combo_position(after, prefs::Setting::theme, dialog->themes);
            if (adw_combo_row_get_selected(ADW_COMBO_ROW(row.get())) == position) {
                return;
            }
            dialog->following_theme = true;
            adw_combo_row_set_selected(ADW_COMBO_ROW(row.get()), position);
            dialog->following_theme = false;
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
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(widget), shown(row.title));
    return widget;
}

} // namespace

GtkWidget* open_preferences_dialog(GtkWindow* parent, const config::StoreHandle& store,
                                   const theme::ThemeCatalogue& catalogue,
                                   const ShortcutMap& shortcuts) {
    auto dialog =
        std::make_shared<PreferencesDialog>(PreferencesDialog{store, catalogue.list(), false, {}});

    GtkWidget* preferences = compat::preferences_new(_("Preferences"));
    gtk_widget_add_css_class(preferences, "ombrix-preferences");
    gtk_widget_add_css_class(preferences, "ombrix-preferences-dialog");
    for (const auto& page_layout : prefs::layout()) {
        GtkWidget* page = adw_preferences_page_new();
        adw_preferences_page_set_title(ADW_PREFERENCES_PAGE(page), shown(page_layout.title));
        adw_preferences_page_set_icon_name(ADW_PREFERENCES_PAGE(page),
                                           std::string(page_layout.icon_name).c_str());
        for (const auto& group_layout : page_layout.groups) {
            GtkWidget* group = adw_preferences_group_new();
            adw_preferences_group_set_title(ADW_PREFERENCES_GROUP(group),
                                            shown(group_layout.title));
            for (const auto& row : group_layout.rows) {
                GtkWidget* widget = build_row(dialog, row);
                if (row.setting == prefs::Setting::theme) {
                    follow_theme(dialog, widget);
                }
                adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), widget);
            }
            adw_preferences_page_add(ADW_PREFERENCES_PAGE(page), ADW_PREFERENCES_GROUP(group));
        }
        compat::preferences_add_page(preferences, ADW_PREFERENCES_PAGE(page));
    }
    // Closing the dialog ends the typing too (it is unrealized whether it is a window of its
    // own or a dialog inside the window), and the theme row stops following.
    connect<void(GtkWidget*)>(preferences, "unrealize", [store](GtkWidget*) { store->flush(); });
    connect<void(GtkWidget*)>(preferences, "destroy", [dialog](GtkWidget*) {
        dialog->theme_follow.reset();
        dialog->store->flush();
    });
    // The main window's bindings do not reach the dialog's fields (a window of its own, or a
    // dialog that keeps the keys inside it): it gets the clipboard ones itself.
    install_text_entry_keys(preferences, shortcuts);
    compat::preferences_present(preferences, parent);
    return preferences;
}

} // namespace ombrix::ui
