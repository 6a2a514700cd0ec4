/*
 * Adds a flat icon button to the end of a font entry row that opens a modal font chooser dialog,
 * preselecting the row's current text, with monospace rows limited to fixed-width families. On OK,
 * the chosen family's name is written into the row's text, so the row's own change handling
 * applies it. Any response destroys the dialog and returns focus to the row. The last dialog
 * opened is remembered on the row as a weak reference under a data key, which open_font_chooser
 * reads back.
 */
#include "ui/preferences_dialog/font_chooser.hpp"

#include "ui/accessible_name.hpp"
#include "util/gobject_ptr.hpp"
#include "util/signal.hpp"
#include "util/translation.hpp"

#include <adwaita.h>
#include <string>

namespace ombrix::ui {
namespace {

// Key for the row's data slot that holds a weak reference to the dialog its button opened last.
constexpr const char* open_chooser_key = "ombrix-open-font-chooser";

// Filter installed only for the terminal font; the face argument is ignored, so a family is kept
// or dropped as a whole.
gboolean only_monospace(const PangoFontFamily* family, const PangoFontFace*, gpointer) {
    return pango_font_family_is_monospace(const_cast<PangoFontFamily*>(family));
}

// Cancel, close and any other response other than OK leave the row's text untouched.
void on_response(GtkDialog* dialog, int response, GtkWidget* row) {
    if (response == GTK_RESPONSE_OK) {
        if (PangoFontFamily* family = gtk_font_chooser_get_font_family(GTK_FONT_CHOOSER(dialog))) {
            // Through the row's own text, so the choice is applied and saved as typing is.
            gtk_editable_set_text(GTK_EDITABLE(row), pango_font_family_get_name(family));
        }
    }
    // The dialog goes on every response, and only then does the keyboard focus return to the row.
    gtk_window_destroy(GTK_WINDOW(dialog));
    gtk_widget_grab_focus(row);
}

void open_chooser(GtkWidget* row, prefs::FontChoice choice) {
    GtkRoot* root = gtk_widget_get_root(row);
    GtkWidget* dialog = gtk_font_chooser_dialog_new(
        choice == prefs::FontChoice::monospace ? _("Terminal Font") : _("Interface Font"),
        GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    GtkFontChooser* chooser = GTK_FONT_CHOOSER(dialog);
    // The size has a row of its own.
    gtk_font_chooser_set_level(chooser, GTK_FONT_CHOOSER_LEVEL_FAMILY);
    if (choice == prefs::FontChoice::monospace) {
        gtk_font_chooser_set_filter_func(chooser, only_monospace, nullptr, nullptr);
    }
    const std::string family = gtk_editable_get_text(GTK_EDITABLE(row));
    // An empty row leaves the chooser at its own default selection.
    if (!family.empty()) {
        gtk_font_chooser_set_font(chooser, family.c_str());
    }
    // The row outlives its chooser: the chooser is modal over the row's window and goes with it.
    connect<void(GtkDialog*, int)>(
        dialog, "response", [row](GtkDialog* d, int response) { on_response(d, response, row); });
    // Storing under the same key again replaces the previous weak reference, which the destroy
    // callback deletes.
    g_object_set_data_full(G_OBJECT(row), open_chooser_key, new GWeakPtr<GtkWidget>(dialog),
                           [](gpointer data) { delete static_cast<GWeakPtr<GtkWidget>*>(data); });
    gtk_window_present(GTK_WINDOW(dialog));
}

} // namespace

void add_font_chooser(GtkWidget* entry_row, prefs::FontChoice choice) {
    // Rows that name no font get no button and are left unchanged.
    if (choice == prefs::FontChoice::none) {
        return;
    }
    GtkWidget* button = gtk_button_new_from_icon_name("font-select-symbolic");
    gtk_widget_set_tooltip_text(button, _("Choose a Font"));
    set_accessible_name(button, _("Choose a Font"));
    gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
    gtk_widget_add_css_class(button, "flat");
    connect<void(GtkButton*)>(button, "clicked",
                              [entry_row, choice](GtkButton*) { open_chooser(entry_row, choice); });
    adw_entry_row_add_suffix(ADW_ENTRY_ROW(entry_row), button);
}

GtkWidget* open_font_chooser(GtkWidget* entry_row) {
    auto* chooser =
        static_cast<GWeakPtr<GtkWidget>*>(g_object_get_data(G_OBJECT(entry_row), open_chooser_key));
    // Null when the button never opened a chooser; a weak reference to a dialog that has gone also
    // reads as null.
    return chooser != nullptr ? chooser->get().get() : nullptr;
}

} // namespace ombrix::ui
