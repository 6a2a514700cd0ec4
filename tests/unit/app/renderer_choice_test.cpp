#include "app/renderer_choice.hpp"
#include "support/temp_files.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace ombrix::app {
namespace {

using Settings = std::vector<VariableSetting>;

TEST(RendererVariables, UserChoiceKeptGpuKeptOtherwiseCairoWithoutGl) {
    struct Case {
        const char* label;
        std::optional<std::string> gsk_renderer;
        std::optional<std::string> gdk_debug;
        bool gpu;
        Settings expected;
    };
    const Settings cairo_off_gl = {{"GSK_RENDERER", "cairo"}, {"GDK_DEBUG", "gl-disable"}};
    const std::vector<Case> cases = {
        {"no GPU, nothing set", std::nullopt, std::nullopt, false, cairo_off_gl},
        {"no GPU, empty renderer counts as unset", "", "", false, cairo_off_gl},
        {"GPU: the toolkit decides", std::nullopt, std::nullopt, true, {}},
        {"user's GL kept without GPU", "gl", std::nullopt, false, {}},
        {"user's vulkan kept", "vulkan", "misc", false, {}},
        {"user's cairo: GDK off GL too",
         "cairo",
         std::nullopt,
         true,
         {{"GDK_DEBUG", "gl-disable"}}},
        {"other debug flags kept",
         std::nullopt,
         "events:misc",
         false,
         {{"GSK_RENDERER", "cairo"}, {"GDK_DEBUG", "events:misc,gl-disable"}}},
        {"gl-disable already among them",
         std::nullopt,
         "misc, gl-disable",
         false,
         {{"GSK_RENDERER", "cairo"}}},
        {"a longer flag is not gl-disable",
         "cairo",
         "gl-disabled",
         false,
         {{"GDK_DEBUG", "gl-disabled,gl-disable"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(renderer_variables(c.gsk_renderer, c.gdk_debug, c.gpu), c.expected);
    }
}

TEST(HasRenderNode, OnlyAnAccessibleRenderNodeCounts) {
    test_support::TempDir dri("ombrix-dri");
    EXPECT_FALSE(has_render_node(dri / "missing"));
    std::ofstream(dri / "card0").put('x');
    EXPECT_FALSE(has_render_node(dri.path()));
    std::ofstream(dri / "renderD128").put('x');
    EXPECT_TRUE(has_render_node(dri.path()));
    if (::geteuid() != 0) {
        // A node this user may not open is as good as none (root may open anything).
        ASSERT_EQ(::chmod((dri / "renderD128").c_str(), 0), 0);
        EXPECT_FALSE(has_render_node(dri.path()));
    }
}

} // namespace
} // namespace ombrix::app
