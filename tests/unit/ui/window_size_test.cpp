// Which window sizes are the user's to keep: a window the window manager shrank to fit a
// smaller screen must not overwrite the size chosen on a bigger one.
#include "ui/window/window_size.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace ombrix::ui {
namespace {

TEST(ExtentToStore, KeepsTheStoredSizeOnlyWhenTheWindowWasShrunkToTheScreen) {
    struct Case {
        int stored;
        int current;
        int screen;
        std::optional<int> expected;
    };
    const Case cases[] = {
        // The user resized the window: stored, bigger or smaller.
        {960, 1200, 1920, 1200},
        {960, 700, 1920, 700},
        {600, 420, 1080, 420},
        // A 1920 × 1200 window opened on a 1366 × 768 screen and shrunk by the window
        // manager to what the screen leaves, panels and frame aside.
        {1920, 1366, 1366, std::nullopt},
        {1200, 740, 768, std::nullopt},
        {1200, 700, 768, std::nullopt},
        // Filling the screen while growing is a choice.
        {600, 760, 768, 760},
        // Smaller than the screen allows: the user's.
        {1200, 600, 768, 600},
        // Screen unknown: stored as it is.
        {1920, 1366, 0, 1366},
        // No size yet.
        {960, 0, 1920, std::nullopt},
        {960, -5, 1920, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extent_to_store(c.stored, c.current, c.screen), c.expected)
            << c.stored << " " << c.current << " " << c.screen;
    }
}

} // namespace
} // namespace ombrix::ui
