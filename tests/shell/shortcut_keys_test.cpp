#include "shell/shortcut_keys.h"

#include <gtest/gtest.h>

#include "platform/key_words.h"

namespace lum::shell {
namespace {

using platform::ScanCode;
using platform::SHIFT_ALT;
using platform::SHIFT_CTRL;
using platform::SHIFT_LEFT;
using platform::SHIFT_RIGHT;

struct Case {
    ScanCode scan;
    uint8_t shift;
    bool hit;
    CommandCode code;
};

TEST(ShortcutKeys, TablesAndShiftRule) {
    const Case cases[] = {
        {ScanCode::Esc, 0, true, CommandCode::Exit},
        {ScanCode::Enter, 0, true, CommandCode::Natural},
        {ScanCode::F9, 0, true, CommandCode::ColourInserts},
        {ScanCode::M, SHIFT_RIGHT, true, CommandCode::SpaceModel},  // right Shift is not looked at
        {ScanCode::M, 0x70, true, CommandCode::SpaceModel},         // Caps, Num and Scroll Lock neither
        {ScanCode::M, SHIFT_LEFT, false, CommandCode::None},        // left Shift blocks the plain keys
        {ScanCode::R, SHIFT_CTRL, true, CommandCode::ViewFree},
        {ScanCode::X, SHIFT_CTRL, true, CommandCode::ViewPreset2},
        {ScanCode::X, SHIFT_ALT, true, CommandCode::ViewPreset4},
        {ScanCode::Y, SHIFT_CTRL | SHIFT_ALT, true, CommandCode::ViewPreset3},     // Ctrl table first
        {ScanCode::E, SHIFT_CTRL | SHIFT_ALT, true, CommandCode::ColourEntities},  // Alt when Ctrl gives nothing
        {ScanCode::E, 0, false, CommandCode::None},
        {ScanCode::L, SHIFT_ALT | SHIFT_LEFT, true, CommandCode::ShowLayer},
    };
    for (const Case& c : cases) {
        PendingKey key{uint8_t(c.scan), 0x20};
        CommandCode code = CommandCode::Demo;
        EXPECT_EQ(mapShortcutKey(key, c.shift, code), c.hit) << int(c.scan) << " " << int(c.shift);
        if (c.hit) {
            EXPECT_EQ(code, c.code) << int(c.scan);
            EXPECT_EQ(key.scan, 0);
            EXPECT_EQ(key.ascii, 0);
        } else {
            EXPECT_EQ(code, CommandCode::Demo);
            EXPECT_EQ(key.scan, uint8_t(c.scan));
        }
    }
}

TEST(ShortcutKeys, NoPendingKeyGivesNothing) {
    PendingKey key{};
    CommandCode code = CommandCode::None;
    EXPECT_FALSE(mapShortcutKey(key, 0, code));
    EXPECT_EQ(code, CommandCode::None);
}

}  // namespace
}  // namespace lum::shell
