#include "ui/keys/key_layout.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ombrix::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(KeyLayoutTest, LatinKeyvalsAreTheSharedAndLatinOnes) {
    for (std::uint32_t latin :
         {0x20u, 0x61u /* a */, 0x5au /* Z */, 0xe4u /* adiaeresis */, 0xdfu /* ssharp */,
          0x1b9u /* scaron */, 0x13bdu /* oe */, 0xff53u /* Right */, 0xffc6u /* F9 */,
          0xffabu /* KP_Add */, 0xfe51u /* dead_acute */, 0x1000159u /* U+0159 */}) {
        EXPECT_TRUE(is_latin_keyval(latin)) << std::hex << latin;
    }
    for (std::uint32_t other :
         {0x6c5u /* Cyrillic_ie */, 0x6e5u /* Cyrillic_IE */, 0x7e1u /* Greek_alpha */,
          0xce0u /* hebrew_aleph */, 0x5c7u /* Arabic_alef */, 0x1000430u /* U+0430 */}) {
        EXPECT_FALSE(is_latin_keyval(other)) << std::hex << other;
    }
}

TEST(KeyLayoutTest, UsPositionsOfTheMainBlock) {
    struct Case {
        std::uint32_t keycode;
        std::optional<std::uint32_t> keyval;
    };
    for (const Case& c : {Case{10, '1'}, Case{19, '0'}, Case{20, '-'}, Case{21, '='},
                          Case{22, std::nullopt} /* BackSpace */, Case{24, 'q'}, Case{33, 'p'},
                          Case{35, ']'}, Case{36, std::nullopt}, Case{38, 'a'}, Case{46, 'l'},
                          Case{49, '`'}, Case{50, std::nullopt}, Case{51, '\\'}, Case{52, 'z'},
                          Case{61, '/'}, Case{62, std::nullopt}, Case{9, std::nullopt}}) {
        EXPECT_EQ(us_keyval_at(c.keycode), c.keyval) << c.keycode;
    }
}

TEST(KeyLayoutTest, FallbackOrder) {
    const std::uint32_t groups[] = {0x6c5 /* another non-Latin group */, 't', 'T', 't'};
    EXPECT_THAT(fallback_keyvals(0x6c5, 28, groups), ElementsAre('t', 'T'));
    EXPECT_THAT(fallback_keyvals(0x6c5, 28, {}), ElementsAre('t'));
    EXPECT_THAT(fallback_keyvals(0x6c5, 200, {}), IsEmpty());
    EXPECT_THAT(fallback_keyvals('z', 29, groups), IsEmpty());
}

} // namespace
} // namespace ombrix::ui
