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
        std::optional<std::string> gl_off_value;
        bool gpu;
        Settings expected;
    };
    // The same decisions through either variable GDK reads.
    for (const GlOffSwitch& gl_off :
         {GlOffSwitch{"GDK_DEBUG", "gl-disable"}, GlOffSwitch{"GDK_DISABLE", "gl"}}) {
        SCOPED_TRACE(gl_off.variable);
        const std::string& var = gl_off.variable;
        const std::string& flag = gl_off.flag;
        const Settings cairo_off_gl = {{"GSK_RENDERER", "cairo"}, {var, flag}};
        const std::vector<Case> cases = {
            {"no GPU, nothing set", std::nullopt, std::nullopt, false, cairo_off_gl},
            {"no GPU, empty renderer counts as unset", "", "", false, cairo_off_gl},
            {"GPU: the toolkit decides", std::nullopt, std::nullopt, true, {}},
            {"user's GL kept without GPU", "gl", std::nullopt, false, {}},
            {"user's vulkan kept", "vulkan", "misc", false, {}},
            {"user's cairo: GDK off GL too", "cairo", std::nullopt, true, {{var, flag}}},
            {"other flags kept",
             std::nullopt,
             "events:misc",
             false,
             {{"GSK_RENDERER", "cairo"}, {var, "events:misc," + flag}}},
            {"the flag already among them",
             std::nullopt,
             "misc, " + flag,
             false,
             {{"GSK_RENDERER", "cairo"}}},
            {"a longer flag is not the flag",
             "cairo",
             flag + "d",
             false,
             {{var, flag + "d," + flag}}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            EXPECT_EQ(renderer_variables(c.gsk_renderer, c.gl_off_value, c.gpu, gl_off),
                      c.expected);
        }
    }
}

TEST(GlOffSwitch, GdkDisableFromGtk416OnGdkDebugBefore) {
    const GlOffSwitch debug{"GDK_DEBUG", "gl-disable"};
    const GlOffSwitch disable{"GDK_DISABLE", "gl"};
    EXPECT_EQ(gl_off_switch(4, 8), debug);
    EXPECT_EQ(gl_off_switch(4, 14), debug);
    EXPECT_EQ(gl_off_switch(4, 16), disable);
    EXPECT_EQ(gl_off_switch(4, 18), disable);
    EXPECT_EQ(gl_off_switch(5, 0), disable);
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
