#include "ui/keys/key_events.hpp"

#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace ombrix::ui {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using enum WindowAction;

// Standard error written while body runs.
template <class Body> std::string captured_stderr(Body body) {
    std::fflush(stderr);
    FILE* sink = std::tmpfile();
    int saved = dup(fileno(stderr));
    dup2(fileno(sink), fileno(stderr));
    body();
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::string text;
    std::rewind(sink);
    for (int c; (c = std::fgetc(sink)) != EOF;) {
        text.push_back(static_cast<char>(c));
    }
    std::fclose(sink);
    return text;
}

TEST(ShortcutKeysTest, TheToolkitReadsTheDefaultStringsAsThePrimaryBindings) {
    const config::ShortcutsConfig defaults;
    for (const ActionRow& row : action_rows()) {
        EXPECT_EQ(parse_accelerator(defaults[row.action]), row.primary) << row.config_key;
    }
    std::string warnings = captured_stderr([&] { (void)load_shortcuts(defaults); });
    EXPECT_EQ(warnings, "");
}

TEST(ShortcutKeysTest, LabelsOfTheDefaultsAreTheTooltipTexts) {
    const ShortcutMap defaults;
    EXPECT_EQ(binding_label(defaults, new_tab), "Ctrl+Shift+T");
    EXPECT_EQ(binding_label(defaults, toggle_sidebar), "F9");
    EXPECT_EQ(binding_label(defaults, split_horizontal), "Ctrl+Shift+E");
    EXPECT_EQ(binding_label(defaults, split_vertical), "Ctrl+Shift+O");
    EXPECT_EQ(binding_label(defaults, search), "Ctrl+Shift+F");
    EXPECT_EQ(binding_label(defaults, copy), "Ctrl+Shift+C");
    EXPECT_EQ(binding_label(defaults, paste), "Ctrl+Shift+V");
    EXPECT_EQ(binding_label(defaults, select_all), "Ctrl+Shift+A");
}

TEST(ShortcutKeysTest, RebindingsAreParsedLabelledAndRejectedWithAWarning) {
    config::ShortcutsConfig shortcuts;
    shortcuts[WindowAction::new_tab] = "<Control><Alt>n";
    shortcuts[WindowAction::search] = "F3";
    shortcuts[WindowAction::copy] = "<Primary><Shift>q!";
    shortcuts[WindowAction::paste] =
        "<Primary><Shift>t"; // new_tab's default, while new_tab moved away
    shortcuts[WindowAction::select_all] = "<Super>a";
    shortcuts[WindowAction::zoom_in] = "<Primary>w";
    shortcuts[WindowAction::close_tab] = "<Primary>w";
    ShortcutMap map;
    std::string warnings = captured_stderr([&] { map = load_shortcuts(shortcuts); });
    EXPECT_THAT(warnings,
                AllOf(HasSubstr("\"<Primary><Shift>q!\" for copy"),
                      HasSubstr("\"<Super>a\" for select_all"),
                      HasSubstr("\"<Primary>w\" for zoom_in is also bound to close_tab")));
    EXPECT_THAT(warnings, ::testing::Not(HasSubstr("paste")));
    EXPECT_EQ(binding_label(map, new_tab), "Ctrl+Alt+N");
    EXPECT_EQ(binding_label(map, search), "F3");
    EXPECT_EQ(binding_label(map, copy), "Ctrl+Shift+C");
    EXPECT_EQ(binding_label(map, paste), "Ctrl+Shift+T");
    EXPECT_EQ(binding_label(map, select_all), "Ctrl+Shift+A");
    EXPECT_EQ(binding_label(map, close_tab), "Ctrl+W");
    EXPECT_EQ(binding_label(map, zoom_in), "Ctrl++");
}

} // namespace
} // namespace ombrix::ui
