/*
 * Supplies the terminal GUI tests with a fully specified theme, a window that shows one pane,
 * environment overrides that undo themselves, and a watch that learns when a GObject is finalized.
 * PaneWindow and ScopedEnv both undo their work in their destructors. ScopedEnv restores variables
 * in the reverse order of its set calls. FinalizeWatch depends on a GObject weak reference that
 * writes into the watch itself, so it has to stay where it was constructed for as long as the
 * watched object may still be finalized.
 */
#pragma once

#include "../gui_fixture.hpp"
#include "config/config.hpp"
#include "terminal/terminal_pane.hpp"
#include "theme/theme.hpp"

#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

// Helpers for the terminal GUI tests: a theme written out in full, a window hosting one pane,
// standard error captured into a file, and environment variables set for one test.
namespace ombrix::test {

// Every field and all sixteen palette colours are given, so a pane built with this theme does not
// depend on defaults.
inline theme::Theme sample_theme() {
    theme::Theme theme;
    theme.name = "sample";
    theme.display_name = "Sample";
    theme.background = "#1e1e2e";
    theme.foreground = "#cdd6f4";
    theme.cursor = "#f5e0dc";
    theme.cursor_foreground = "#1e1e2e";
    theme.selection_background = "#585b70";
    theme.selection_foreground = "#cdd6f4";
    theme.palette = {"#45475a", "#f38ba8", "#a6e3a1", "#f9e2af", "#89b4fa", "#f5c2e7",
                     "#94e2d5", "#bac2de", "#585b70", "#f38ba8", "#a6e3a1", "#f9e2af",
                     "#89b4fa", "#f5c2e7", "#94e2d5", "#a6adc8"};
    return theme;
}

// A toplevel showing one pane's container, destroyed with the object.
class PaneWindow {
public:
    explicit PaneWindow(const terminal::PaneRef& pane) : window_(gtk_window_new()) {
        // The window is presented at once with a default size of 640 by 400 and the pane's
        // container as its only child.
        gtk_window_set_default_size(GTK_WINDOW(window_), 640, 400);
        gtk_window_set_child(GTK_WINDOW(window_), pane->container());
        gtk_window_present(GTK_WINDOW(window_));
    }
    PaneWindow(const PaneWindow&) = delete;
    PaneWindow& operator=(const PaneWindow&) = delete;
    ~PaneWindow() { destroy(); }
    // Setting window_ to null makes destroy idempotent, so it can be called early and then again
    // by the destructor.
    void destroy() {
        if (window_ != nullptr) {
            gtk_window_destroy(GTK_WINDOW(window_));
            window_ = nullptr;
        }
    }
    GtkWidget* get() const { return window_; }

private:
    GtkWidget* window_;
};

// Sets (or, with nullopt, unsets) environment variables and restores them afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) { set(name, value); }
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    // Restoring in reverse order undoes repeated sets of one name. For example, X starts unset,
    // then set("X", "a") and set("X", "b") save (X, unset) and (X, "a"). Restoring "a" first and
    // unsetting last returns X to unset.
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                g_setenv(it->first.c_str(), it->second->c_str(), TRUE);
            } else {
                g_unsetenv(it->first.c_str());
            }
        }
    }
    void set(const char* name, const std::optional<std::string>& value) {
        // The previous value is saved before the change, and an unset variable is saved as
        // nullopt.
        const char* old = g_getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            g_setenv(name, value->c_str(), TRUE);
        } else {
            g_unsetenv(name);
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// True once the object has been finalized.
class FinalizeWatch {
public:
    explicit FinalizeWatch(gpointer object) {
        // The weak reference writes into finalized_ inside this object. Copying is deleted, which
        // also removes the implicit move, so that address stays fixed while the watch exists.
        g_object_weak_ref(G_OBJECT(object), &FinalizeWatch::notify, &finalized_);
        object_ = object;
    }
    FinalizeWatch(const FinalizeWatch&) = delete;
    FinalizeWatch& operator=(const FinalizeWatch&) = delete;
    ~FinalizeWatch() {
        // After finalization the object no longer exists and GObject has already dropped the weak
        // reference, so the reference is removed only if the object is still alive.
        if (!finalized_) {
            g_object_weak_unref(G_OBJECT(object_), &FinalizeWatch::notify, &finalized_);
        }
    }
    bool finalized() const { return finalized_; }

private:
    static void notify(gpointer data, GObject*) { *static_cast<bool*>(data) = true; }
    gpointer object_ = nullptr;
    bool finalized_ = false;
};

} // namespace ombrix::test
