#pragma once

#include "util/gobject_ptr.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>

// The two small pictures of the tab bar, decoded from inline SVG on first use for each
// display scale (a widget's gtk_widget_get_scale_factor) and then shared by every tab of the
// process shown at that scale: each device pixel is drawn, none blown up. A picture that
// cannot be decoded is empty, and the next use tries again.
namespace ombrix::ui {

// Starts decoding both pictures on worker threads, so the first window finds them ready: the
// first decode of the process loads GdkPixbuf's SVG loader, several milliseconds that would
// otherwise fall between the first shell's start and the window's. Optional, and only once,
// from the main thread before the first use; the uses wait for a decode that is still running.
void prepare_tab_icons(int scale);

// The teal prompt chevron of every tab and session row (16 × 16 at scale 1).
GObjectPtr<GdkPixbuf> tab_icon(int scale);
// The same chevron as a texture, for the images of the session rows.
GObjectPtr<GdkTexture> tab_icon_texture(int scale);
// The selection dot of the selected tab (8 × 8 at scale 1).
GObjectPtr<GdkPixbuf> selection_dot(int scale);

} // namespace ombrix::ui
