/*
 * Session labels are built as the number, a dot, a space and the title taken as it is, with " (k
 * panes)" appended only when the pane count is at least 2, so one or zero panes add nothing and an
 * empty title leaves "2. ".
 */
#include "ui/sidebar/session_label.hpp"

#include <gtest/gtest.h>

namespace ombrix::ui {
namespace {

TEST(SessionLabelTest, NumberTitleAndPaneCountFromTwo) {
    EXPECT_EQ(session_label(1, "bash", 1), "1. bash");
    EXPECT_EQ(session_label(3, "vim", 2), "3. vim (2 panes)");
    EXPECT_EQ(session_label(12, "user@host: ~/src", 3), "12. user@host: ~/src (3 panes)");
    EXPECT_EQ(session_label(2, "", 1), "2. ");
    EXPECT_EQ(session_label(1, "Ω (1 panes)", 0), "1. Ω (1 panes)");
}

} // namespace
} // namespace ombrix::ui
