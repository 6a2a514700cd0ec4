#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <optional>
#include <string>
#include <vector>

// How the toolkit draws, decided before it starts. A terminal redraws text all the time;
// without a GPU, GL runs in software and is slower and much heavier (the software rasteriser
// and its compiler are loaded) than drawing with cairo.
namespace ombrix::app {

struct VariableSetting {
    std::string name;
    std::string value;
    bool operator==(const VariableSetting&) const = default;
};

// The variables to set, from the user's GSK_RENDERER and GDK_DEBUG (none when unset) and
// whether the machine has a GPU render node:
// - a GSK_RENDERER set by the user is kept; when it is "cairo", GDK is also kept off GL;
// - otherwise, without a render node, cairo with GDK off GL ("gl-disable" added to GDK_DEBUG);
// - otherwise nothing: the toolkit's own choice.
std::vector<VariableSetting> renderer_variables(const std::optional<std::string>& gsk_renderer,
                                                const std::optional<std::string>& gdk_debug,
                                                bool gpu_render_node);

// Whether dri_directory holds a render node ("renderD*") this user may open.
bool has_render_node(const std::string& dri_directory = "/dev/dri");

// Decides from this process's environment and /dev/dri and sets the variables for the
// toolkit only (the shells get the user's values back). Call before the toolkit starts.
void choose_renderer();

} // namespace ombrix::app
