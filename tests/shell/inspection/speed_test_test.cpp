// The speed test's result text and its wait for Esc; the marker view drawn over the picture.
#include "shell/inspection/speed_test.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/file.h"
#include "../shell_rig.h"

namespace lum::shell {
namespace {

using test::LEFT;
using test::ShellRig;

// The fixed text is 47 characters, so the padding depends on the digits: 22 + 3 + 25 = 50 for 123
// leaves 14 spaces, and the ten digits of the largest 32-bit value leave 7.
TEST(SpeedTestText, PaddedToSixtyFourCharacters) {
    EXPECT_EQ(speedTestText(123), "*** Speed Test Result:123 ms   Press [Esc] key ***" + std::string(14, ' '));
    EXPECT_EQ(speedTestText(0).substr(0, 25), "*** Speed Test Result:0 m") << "a fast test can read 0 ms";
    EXPECT_EQ(speedTestText(0).size(), 64u);
    EXPECT_EQ(speedTestText(4294967295u), "*** Speed Test Result:4294967295 ms   Press [Esc] key ***       ");
}

// The drawing holds two entities, a line and a circle; the record count in the speed test below
// rests on that number.
class DrawnLine : public ShellRig {
protected:
    void SetUp() override {
        ShellRig::SetUp();
        dwg_writer::DwgBuilder b;
        b.line({0, 0}, {100, 30});
        b.circle({50, 15}, 10);
        open(writeDrawing("line.dwg", b));
    }
};

// Esc is queued last, so the wait must take the two keys, the click and the movement before it can
// end.
TEST_F(DrawnLine, TheSpeedTestIgnoresEveryKeyButEsc) {
    const int64_t position = view().listFile->tell();
    const uint64_t walked = shell->renderer.recordsWalked;
    key(test::KEY_A);
    key(test::KEY_ENTER);
    click(LEFT);
    moveTo(300, 300);
    key(test::KEY_ESC);
    EXPECT_EQ(pass(CommandCode::SpeedTest), CommandCode::Redraw);
    EXPECT_FALSE(quit) << "Esc ended it";
    EXPECT_TRUE(backend.allTaken()) << "it waited past the other keys and the click";
    EXPECT_EQ(shell->renderer.recordsWalked - walked, 5 * 2u) << "five draws of the two records";
    EXPECT_EQ(view().listFile->tell(), position);
    const std::string status = row(38);
    EXPECT_EQ(status.substr(3, 22), "*** Speed Test Result:");
    EXPECT_NE(status.find(" ms   Press [Esc] key ***"), std::string::npos) << status;
}

// The only key is not Esc, so the input runs out during the wait and the rig notes a quit.
TEST_F(DrawnLine, TheSpeedTestWaitsUntilEsc) {
    key(test::KEY_A);
    pass(CommandCode::SpeedTest);
    EXPECT_TRUE(quit) << "still waiting after a key that is not Esc";
}

// The second pass must paint the same pixels again. Markers drawn by inverting would vanish on it
// and give back the first picture, which the last comparison rules out.
TEST_F(DrawnLine, TwoMarkerViewsLeaveTheSamePicture) {
    const std::vector<uint8_t> drawn = frame();
    const int64_t position = view().listFile->tell();
    EXPECT_EQ(pass(CommandCode::MarkerView), CommandCode::None) << "the markers stay: no redraw";
    const std::vector<uint8_t> marked = frame();
    EXPECT_NE(marked, drawn) << "markers were drawn";
    EXPECT_EQ(view().listFile->tell(), position);
    pass(CommandCode::MarkerView);
    EXPECT_EQ(frame(), marked);
    EXPECT_FALSE(quit);
}

}  // namespace
}  // namespace lum::shell
