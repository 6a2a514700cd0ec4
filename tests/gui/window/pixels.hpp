#pragma once

#include "gui_fixture.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <vector>

namespace ombrix::test {

// The colour of one pixel of a widget as it is drawn.
struct Pixel {
    int red, green, blue;
    bool operator==(const Pixel&) const = default;
};

// The widget as it is drawn; waits (a slow build may not have drawn it yet) until it draws
// anything at all.
inline Pixel pixel_of(GtkWidget* widget, int x, int y) {
    GdkPaintable* paintable = gtk_widget_paintable_new(widget);
    GskRenderNode* node = nullptr;
    pump_until([&] {
        GtkSnapshot* snapshot = gtk_snapshot_new();
        gdk_paintable_snapshot(paintable, snapshot, gtk_widget_get_width(widget),
                               gtk_widget_get_height(widget));
        node = gtk_snapshot_free_to_node(snapshot);
        return node != nullptr;
    });
    if (node == nullptr) {
        g_object_unref(paintable);
        ADD_FAILURE() << "the widget draws nothing";
        return Pixel{-1, -1, -1};
    }
    GskRenderer* renderer = gtk_native_get_renderer(gtk_widget_get_native(widget));
    // The widget's own area: without a viewport the texture covers what was drawn, which can
    // reach beyond the widget (a window's shadow) and then starts elsewhere.
    const graphene_rect_t area =
        GRAPHENE_RECT_INIT(0.f, 0.f, static_cast<float>(gtk_widget_get_width(widget)),
                           static_cast<float>(gtk_widget_get_height(widget)));
    GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &area);
    const int tex_width = gdk_texture_get_width(texture);
    const int tex_height = gdk_texture_get_height(texture);
    Pixel result{-1, -1, -1};
    if (x >= 0 && y >= 0 && x < tex_width && y < tex_height) {
        std::vector<guchar> data(static_cast<std::size_t>(tex_width) * tex_height * 4);
        gdk_texture_download(texture, data.data(), static_cast<gsize>(tex_width) * 4);
        // Cairo ARGB32 in memory order: blue, green, red, alpha.
        const guchar* p = &data[(static_cast<std::size_t>(y) * tex_width + x) * 4];
        result = Pixel{p[2], p[1], p[0]};
    } else {
        ADD_FAILURE() << "(" << x << ", " << y << ") lies outside the widget's " << tex_width << "x"
                      << tex_height;
    }
    g_object_unref(texture);
    gsk_render_node_unref(node);
    g_object_unref(paintable);
    return result;
}

} // namespace ombrix::test
