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

// Where GDK is told to keep off GL: the flag "gl-disable" of GDK_DEBUG up to GTK 4.14, the
// flag "gl" of GDK_DISABLE from GTK 4.16 on (which ignores the older flag, with a warning at
// every start).
struct GlOffSwitch {
    std::string variable;
    std::string flag;
    bool operator==(const GlOffSwitch&) const = default;
};
GlOffSwitch gl_off_switch(unsigned gtk_major, unsigned gtk_minor);

// The variables to set, from the user's GSK_RENDERER and the user's value of the switch's
// variable (none when unset) and whether the machine has a GPU render node:
// - a GSK_RENDERER set by the user is kept; when it is "cairo", GDK is also kept off GL;
// - otherwise, without a render node, cairo with GDK off GL (the switch's flag added);
// - otherwise nothing: the toolkit's own choice.
std::vector<VariableSetting> renderer_variables(const std::optional<std::string>& gsk_renderer,
                                                const std::optional<std::string>& gl_off_value,
                                                bool gpu_render_node, const GlOffSwitch& gl_off);

// Whether dri_directory holds a render node ("renderD*") this user may open.
bool has_render_node(const std::string& dri_directory = "/dev/dri");

// Decides from this process's environment and /dev/dri and sets the variables for the
// toolkit only (the shells get the user's values back). Call before the toolkit starts, with
// the switch of the GTK in use.
void choose_renderer(const GlOffSwitch& gl_off);

} // namespace ombrix::app
