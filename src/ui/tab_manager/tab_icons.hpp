#pragma once

#include "util/gobject_ptr.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>

// The two small pictures of the tab bar, drawn on first use for each display scale (a widget's
// gtk_widget_get_scale_factor) and then shared by every tab of the process shown at that scale:
// each device pixel is drawn, none blown up.
namespace ombrix::ui {

// Draws both pictures for this scale ahead of the first window. Optional; main thread only.
void prepare_tab_icons(int scale);

// The teal prompt chevron of every tab and session row (16 × 16 at scale 1).
GObjectPtr<GdkPixbuf> tab_icon(int scale);
// The same chevron as a texture, for the images of the session rows.
GObjectPtr<GdkTexture> tab_icon_texture(int scale);
// The selection dot of the selected tab (8 × 8 at scale 1).
GObjectPtr<GdkPixbuf> selection_dot(int scale);

} // namespace ombrix::ui
