// The about box: its text, and that the reaction that closes it starts nothing.
#include <gtest/gtest.h>

#include <string>

#include "ui/about_box.h"
#include "ui_rig.h"

namespace lum::ui {
namespace {

using test::UiRig;

TEST(AboutBox, TheTextNamesTheViewerWhatItReadsAndWhereTheKeysAreExplained) {
    std::string all;
    for (std::string_view line : ABOUT_TEXT) {
        EXPECT_LE(line.size(), size_t(ABOUT_COLUMNS)) << line;
        all.append(line).append("\n");
    }
    for (const char* words : {"lum", "version", "DWG", "Release 12", "AC1002", "AC1009", "F1"})
        EXPECT_NE(all.find(words), std::string::npos) << words;
}

TEST(AboutBox, ShowsItsLinesAndLeavesNoKeyOrButtonBehind) {
    UiRig rig;
    const std::vector<uint8_t> before = rig.pixels(100, 90, 520, 420);
    std::vector<std::string> shown;
    rig.backend.onPoll = [&](platform::FakeBackend&) {
        if (shown.empty() && rig.screen.state.saveStackTop != 0)
            for (int k = 0; k < ABOUT_LINES; ++k) shown.push_back(rig.cells(14, 8 + k, ABOUT_COLUMNS));
    };
    // Two keys waiting at once: the first closes the box, the second is taken from the buffer.
    rig.backend.pushKey(0x1C0D);
    rig.backend.pushKey(0x1E61);
    showAboutBox(rig.ui);

    ASSERT_EQ(shown.size(), size_t(ABOUT_LINES));
    for (int k = 0; k < ABOUT_LINES; ++k) {
        std::string expected(ABOUT_TEXT[size_t(k)]);
        expected.resize(ABOUT_COLUMNS, ' ');
        EXPECT_EQ(shown[size_t(k)], expected) << "line " << k;
    }
    EXPECT_EQ(rig.backend.keysQueued(), 0u);
    EXPECT_EQ(rig.screen.input.keyWord(), 0);
    EXPECT_EQ(rig.screen.input.buttons, 0);
    const std::vector<uint8_t> after = rig.pixels(100, 90, 520, 420);
    EXPECT_EQ(after, before);
    EXPECT_EQ(rig.screen.state.saveStackTop, 0);
}

TEST(AboutBox, AClickClosesItToo) {
    UiRig rig;
    rig.backend.click(platform::BUTTON_LEFT);
    showAboutBox(rig.ui);  // would end in a QuitRequest if the click left it open
    EXPECT_EQ(rig.screen.input.buttons, 0);
    EXPECT_EQ(rig.screen.state.saveStackTop, 0);
}

}  // namespace
}  // namespace lum::ui
