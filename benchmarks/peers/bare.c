// The floor of the stack: a libadwaita window with a header bar and one VTE terminal, dressed
// like ombrix's default window (its size, font, scrollback, colours and cursor, dark style) and
// choosing its renderer the same way, running the command given after -e. Nothing else: no
// tabs, no sidebar, no stylesheet of its own, no configuration. A benchmark compares ombrix
// with it to see what everything around the terminal widget costs.
//   bare [-e COMMAND]
#include <adwaita.h>
#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <vte/vte.h>

static char* command = NULL;

// ombrix's choice: cairo (with GL off) when no GPU render node is there and the user chose
// nothing; what the user chose otherwise.
static void choose_renderer(void) {
    const char* chosen = getenv("GSK_RENDERER");
    gboolean render_node = FALSE;
    DIR* dri = opendir("/dev/dri");
    if (dri != NULL) {
        struct dirent* entry;
        while ((entry = readdir(dri)) != NULL) {
            render_node = render_node || strncmp(entry->d_name, "renderD", 7) == 0;
        }
        closedir(dri);
    }
    if ((chosen == NULL || *chosen == '\0') && !render_node) {
        setenv("GSK_RENDERER", "cairo", 1);
        chosen = "cairo";
    }
    if (chosen != NULL && strcmp(chosen, "cairo") == 0) {
        // GTK 4.16 moved the switch from GDK_DEBUG=gl-disable to GDK_DISABLE=gl.
        const gboolean newer = gtk_get_major_version() > 4 || gtk_get_minor_version() >= 16;
        const char* variable = newer ? "GDK_DISABLE" : "GDK_DEBUG";
        const char* flag = newer ? "gl" : "gl-disable";
        const char* before = getenv(variable);
        char* value = before && *before ? g_strconcat(before, ",", flag, NULL) : g_strdup(flag);
        setenv(variable, value, 1);
        g_free(value);
    }
}

static const char* palette_hex[16] = {
    "#45475a", "#f38ba8", "#a6e3a1", "#f9e2af", "#89b4fa", "#f5c2e7", "#94e2d5", "#bac2de",
    "#585b70", "#f38ba8", "#a6e3a1", "#f9e2af", "#89b4fa", "#f5c2e7", "#94e2d5", "#a6adc8",
};

static void on_child_exited(VteTerminal* terminal, int status, gpointer window) {
    (void)terminal;
    (void)status;
    gtk_window_destroy(GTK_WINDOW(window));
}

static void activate(GtkApplication* application, gpointer data) {
    (void)data;
    adw_style_manager_set_color_scheme(adw_style_manager_get_default(),
                                       ADW_COLOR_SCHEME_FORCE_DARK);
    GtkWidget* window = adw_application_window_new(application);
    gtk_window_set_title(GTK_WINDOW(window), "bare");
    gtk_window_set_default_size(GTK_WINDOW(window), 960, 640);

    GtkWidget* terminal = vte_terminal_new();
    VteTerminal* vte = VTE_TERMINAL(terminal);
    PangoFontDescription* font = pango_font_description_from_string("Monospace 11");
    vte_terminal_set_font(vte, font);
    pango_font_description_free(font);
    vte_terminal_set_scrollback_lines(vte, 10000);
    vte_terminal_set_cursor_shape(vte, VTE_CURSOR_SHAPE_BLOCK);
    vte_terminal_set_cursor_blink_mode(vte, VTE_CURSOR_BLINK_SYSTEM);
    vte_terminal_set_audible_bell(vte, FALSE);
    GdkRGBA foreground, background, cursor, cursor_text, palette[16];
    gdk_rgba_parse(&foreground, "#cdd6f4");
    gdk_rgba_parse(&background, "#181825");
    gdk_rgba_parse(&cursor, "#f5e0dc");
    gdk_rgba_parse(&cursor_text, "#181825");
    for (int i = 0; i < 16; ++i) {
        gdk_rgba_parse(&palette[i], palette_hex[i]);
    }
    vte_terminal_set_colors(vte, &foreground, &background, palette, 16);
    vte_terminal_set_color_cursor(vte, &cursor);
    vte_terminal_set_color_cursor_foreground(vte, &cursor_text);
    gtk_widget_set_hexpand(terminal, TRUE);
    gtk_widget_set_vexpand(terminal, TRUE);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_append(GTK_BOX(box), adw_header_bar_new());
    gtk_box_append(GTK_BOX(box), terminal);
    adw_application_window_set_content(ADW_APPLICATION_WINDOW(window), box);

    char* argv[] = {command != NULL ? command : "/bin/sh", NULL};
    char** environment = g_get_environ();
    environment = g_environ_setenv(environment, "TERM", "xterm-256color", TRUE);
    vte_terminal_spawn_async(vte, VTE_PTY_DEFAULT, NULL, argv, environment, G_SPAWN_DEFAULT, NULL,
                             NULL, NULL, -1, NULL, NULL, NULL);
    g_strfreev(environment);
    g_signal_connect(terminal, "child-exited", G_CALLBACK(on_child_exited), window);
    gtk_window_present(GTK_WINDOW(window));
    gtk_widget_grab_focus(terminal);
}

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (strcmp(argv[i], "-e") == 0) {
            command = argv[i + 1];
        }
    }
    choose_renderer();
    AdwApplication* application =
        adw_application_new("io.github.zelvane.OmbrixBare", G_APPLICATION_NON_UNIQUE);
    g_signal_connect(application, "activate", G_CALLBACK(activate), NULL);
    char* no_arguments[] = {argv[0], NULL};
    int status = g_application_run(G_APPLICATION(application), 1, no_arguments);
    g_object_unref(application);
    return status;
}
