#include "ui/tab_manager/tab_icons.hpp"

#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <map>

namespace ombrix::ui {
namespace {

// Drawn with cairo rather than decoded from SVG: the SVG loader would bring the whole SVG
// library into the process (over 6 MiB resident) for two small shapes.
using Drawing = void (*)(cairo_t*);

constexpr double teal_red = 0x14 / 255.0;
constexpr double teal_green = 0xb8 / 255.0;
constexpr double teal_blue = 0xa6 / 255.0;

// The teal prompt chevron and underscore, on a 24-unit grid.
void draw_tab_icon(cairo_t* cr) {
    cairo_set_source_rgb(cr, teal_red, teal_green, teal_blue);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 12, 19);
    cairo_line_to(cr, 20, 19);
    cairo_stroke(cr);
    cairo_move_to(cr, 4, 17);
    cairo_line_to(cr, 10, 11);
    cairo_line_to(cr, 4, 5);
    cairo_stroke(cr);
}

// A teal dot on an 8-unit grid.
void draw_selection_dot(cairo_t* cr) {
    cairo_set_source_rgb(cr, teal_red, teal_green, teal_blue);
    cairo_arc(cr, 4, 4, 3, 0, 2 * G_PI);
    cairo_fill(cr);
}

// A size × size picture of a drawing made on a grid of `units`.
GObjectPtr<GdkPixbuf> draw(Drawing drawing, double units, int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size / units, size / units);
    drawing(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    auto pixbuf = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size));
    // Cairo's pixels are premultiplied native-endian ARGB words; GdkPixbuf's are RGBA bytes.
    const unsigned char* from = cairo_image_surface_get_data(surface);
    const int from_stride = cairo_image_surface_get_stride(surface);
    unsigned char* to = gdk_pixbuf_get_pixels(pixbuf.get());
    const int to_stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            guint32 word = 0;
            std::memcpy(&word, from + y * from_stride + x * 4, 4);
            const guint alpha = word >> 24;
            unsigned char* pixel = to + y * to_stride + x * 4;
            for (int channel = 0; channel < 3; ++channel) {
                const guint premultiplied = (word >> (16 - 8 * channel)) & 0xff;
                pixel[channel] = static_cast<unsigned char>(
                    alpha == 0 ? 0 : (premultiplied * 255 + alpha / 2) / alpha);
            }
            pixel[3] = static_cast<unsigned char>(alpha);
        }
    }
    cairo_surface_destroy(surface);
    return pixbuf;
}

// One picture of the process for one scale, drawn on first use on the main thread.
class CachedPicture {
public:
    CachedPicture(Drawing drawing, double units, int size)
        : drawing_(drawing), units_(units), size_(size) {}

    GObjectPtr<GdkPixbuf> get() {
        if (!picture_) {
            picture_ = draw(drawing_, units_, size_);
        }
        return picture_;
    }

private:
    Drawing drawing_;
    double units_;
    int size_;
    GObjectPtr<GdkPixbuf> picture_;
};

// Pictures are drawn for the display's scale: at scale 2 a 16-pixel picture is 32 device
// pixels, and one drawn at 16 would be blown up and blurred.
constexpr int max_scale = 4;

int clamped(int scale) {
    return std::clamp(scale, 1, max_scale);
}

CachedPicture& tab_icon_picture(int scale) {
    static std::map<int, CachedPicture> pictures;
    return pictures.try_emplace(clamped(scale), draw_tab_icon, 24.0, 16 * clamped(scale))
        .first->second;
}

CachedPicture& selection_dot_picture(int scale) {
    static std::map<int, CachedPicture> pictures;
    return pictures.try_emplace(clamped(scale), draw_selection_dot, 8.0, 8 * clamped(scale))
        .first->second;
}

} // namespace

void prepare_tab_icons(int scale) {
    tab_icon_picture(scale).get();
    selection_dot_picture(scale).get();
}

GObjectPtr<GdkPixbuf> tab_icon(int scale) {
    return tab_icon_picture(scale).get();
}

GObjectPtr<GdkTexture> tab_icon_texture(int scale) {
    static std::map<int, GObjectPtr<GdkTexture>> cache;
    GObjectPtr<GdkTexture>& texture = cache[clamped(scale)];
    if (!texture) {
        if (auto icon = tab_icon(scale)) {
            texture = adopt(gdk_texture_new_for_pixbuf(icon.get()));
        }
    }
    return texture;
}

GObjectPtr<GdkPixbuf> selection_dot(int scale) {
    return selection_dot_picture(scale).get();
}

} // namespace ombrix::ui
