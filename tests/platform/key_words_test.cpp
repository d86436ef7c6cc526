#include "platform/key_words.h"

#include <gtest/gtest.h>

namespace lum::platform {
namespace {

TEST(KeyWords, BiosKeyWordsOfTheKeysTheViewerTests) {
    struct Case {
        const char* name;
        uint8_t shift;
        uint16_t word;
    };
    const Case cases[] = {
        {"Esc", 0, 0x011B},
        {"Enter", 0, 0x1C0D},
        {"Backspace", 0, 0x0E08},
        {"Tab", 0, 0x0F09},
        {"Space", 0, 0x3920},
        {"Up", 0, 0x4800},
        {"Down", 0, 0x5000},
        {"Left", 0, 0x4B00},
        {"Right", 0, 0x4D00},
        {"PgUp", 0, 0x4900},
        {"PgDn", 0, 0x5100},
        {"Home", 0, 0x4700},
        {"End", 0, 0x4F00},
        {"Ins", 0, 0x5200},
        {"Del", 0, 0x5300},
        {"F1", 0, 0x3B00},
        {"F10", 0, 0x4400},
        {"F1", SHIFT_LEFT, 0x5400},
        {"F10", SHIFT_RIGHT, 0x5D00},
        {"F1", SHIFT_CTRL, 0x5E00},
        {"F10", SHIFT_CTRL, 0x6700},
        {"F1", SHIFT_ALT, 0x6800},
        {"F10", SHIFT_ALT, 0x7100},
        {"r", 0, 0x1372},
        {"R", 0, 0x1372},
        {"r", SHIFT_LEFT, 0x1352},
        {"r", SHIFT_CTRL, 0x1312},
        {"y", SHIFT_CTRL, 0x1519},
        {"x", SHIFT_CTRL, 0x2D18},
        {"t", SHIFT_ALT, 0x1400},
        {"e", SHIFT_ALT, 0x1200},
        {"l", SHIFT_ALT, 0x2600},
        {"z", 0, 0x2C7A},
        {"a", 0, 0x1E61},
        {"m", 0, 0x326D},
        {"v", 0, 0x2F76},
        {"1", 0, 0x0231},
        {"0", 0, 0x0B30},
        {"1", SHIFT_LEFT, 0x0221},
        {"1", SHIFT_ALT, 0x7800},
        {"0", SHIFT_ALT, 0x8100},
        {"Tab", SHIFT_LEFT, 0x0F00},
        {"r", SHIFT_CTRL | SHIFT_ALT, 0x1300},  // Alt wins over Ctrl
    };
    for (const Case& c : cases) {
        const auto key = pcKeyFromName(c.name);
        ASSERT_TRUE(key) << c.name;
        const auto word = biosKeyWord(*key, c.shift);
        ASSERT_TRUE(word) << c.name << " shift " << int(c.shift);
        EXPECT_EQ(*word, c.word) << c.name << " shift " << int(c.shift);
    }
}

TEST(KeyWords, CombinationsWithoutKeyWordAndUnknownNames) {
    EXPECT_FALSE(biosKeyWord(PcKey::Digit1, SHIFT_CTRL));
    for (const char* name : {"", "F0", "F11", "F01", "esc", "Escape", "ab", "!", "Shift"})
        EXPECT_FALSE(pcKeyFromName(name)) << name;
}

TEST(KeyWords, TypedCharactersAsAUsKeyboardGivesThem) {
    struct Case {
        char c;
        uint16_t word;
        uint8_t shift;
    };
    const Case cases[] = {{'a', 0x1E61, 0},          {'A', 0x1E41, SHIFT_LEFT}, {'7', 0x0837, 0},
                          {' ', 0x3920, 0},          {'/', 0x352F, 0},          {':', 0x273A, SHIFT_LEFT},
                          {'\\', 0x2B5C, 0},         {'_', 0x0C5F, SHIFT_LEFT}, {'.', 0x342E, 0},
                          {'~', 0x297E, SHIFT_LEFT}, {'(', 0x0A28, SHIFT_LEFT}};
    for (const Case& c : cases) {
        const auto key = keyForCharacter(c.c);
        ASSERT_TRUE(key) << c.c;
        EXPECT_EQ(key->keyWord, c.word) << c.c;
        EXPECT_EQ(key->shiftFlags, c.shift) << c.c;
    }
    EXPECT_FALSE(keyForCharacter('\t'));
    EXPECT_FALSE(keyForCharacter('\x80'));
}

}  // namespace
}  // namespace lum::platform
