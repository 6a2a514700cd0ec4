#include "ui/tab_manager/tab_icons.hpp"

#include <algorithm>
#include <future>
#include <gio/gio.h>
#include <map>
#include <string_view>

namespace ombrix::ui {
namespace {

constexpr std::string_view tab_icon_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 24 24" )"
    R"(fill="none" stroke="#14b8a6" stroke-width="2.5" stroke-linecap="round" )"
    R"(stroke-linejoin="round"><path d="M12 19h8"/><path d="m4 17 6-6-6-6"/></svg>)";

constexpr std::string_view selection_dot_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" viewBox="0 0 8 8">)"
    R"(<circle cx="4" cy="4" r="3" fill="#14b8a6"/></svg>)";

// Safe on any thread: GdkPixbuf guards its loaders, and the picture is not shared until the
// decode has returned.
GObjectPtr<GdkPixbuf> decode(std::string_view svg, int size) {
    auto stream = adopt(
        g_memory_input_stream_new_from_data(svg.data(), static_cast<gssize>(svg.size()), nullptr));
    return adopt(
        gdk_pixbuf_new_from_stream_at_scale(stream.get(), size, size, TRUE, nullptr, nullptr));
}

// One picture of the process. Read and prepared on the main thread only; a prepared decode
// runs on its own thread and is collected by the first use.
class CachedPicture {
public:
    CachedPicture(std::string_view svg, int size) : svg_(svg), size_(size) {}

    void prepare() {
        if (!picture_ && !pending_.valid()) {
            pending_ = std::async(std::launch::async, decode, svg_, size_);
        }
    }

    GObjectPtr<GdkPixbuf> get() {
        if (pending_.valid()) {
            picture_ = pending_.get();
        }
        if (!picture_) {
            picture_ = decode(svg_, size_);
        }
        return picture_;
    }

private:
    std::string_view svg_;
    int size_;
    std::future<GObjectPtr<GdkPixbuf>> pending_;
    GObjectPtr<GdkPixbuf> picture_;
};

// Pictures are decoded for the display's scale: at scale 2 a 16-pixel picture is 32 device
// pixels, and one decoded at 16 would be blown up and blurred.
constexpr int max_scale = 4;

int clamped(int scale) {
    return std::clamp(scale, 1, max_scale);
}

CachedPicture& tab_icon_picture(int scale) {
    static std::map<int, CachedPicture> pictures;
    return pictures.try_emplace(clamped(scale), tab_icon_svg, 16 * clamped(scale)).first->second;
}

CachedPicture& selection_dot_picture(int scale) {
    static std::map<int, CachedPicture> pictures;
    return pictures.try_emplace(clamped(scale), selection_dot_svg, 8 * clamped(scale))
        .first->second;
}

} // namespace

void prepare_tab_icons(int scale) {
    tab_icon_picture(scale).prepare();
    selection_dot_picture(scale).prepare();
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
