// The pick box and the information panel on drawings from the DWG builder: a line at the top
// level, a line inside a named block inside another, a cancelled pick and a pick of nothing.
#include "shell/inspection/pick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shell_rig.h"

namespace lum::shell {
namespace {

using test::LEFT;
using test::ShellRig;

// Zoomed to extents, a horizontal line through the whole drawing lies on the middle row of the
// normal area.
constexpr int MIDDLE_X = 6 + 626 / 2, MIDDLE_Y = 6 + 432 / 2;

class PickRig : public ShellRig {
protected:
    // Notes the text rows while the panel is up (its title on row 5).
    void watchPanel() {
        backend.onPoll = [this](platform::FakeBackend&) {
            if (!panelRows.empty()) return;
            if (row(5).find("Information by Pick") == std::string::npos) return;
            for (int r = 0; r <= 38; ++r) panelRows.push_back(row(r));
        };
    }
    void TearDown() override {
        backend.onPoll = nullptr;
        ShellRig::TearDown();
    }
    std::string panel(int r, int col, int n) const { return panelRows.at(size_t(r)).substr(size_t(col), size_t(n)); }
    // The screen below the menu bar.
    std::vector<uint8_t> picture() const {
        std::vector<uint8_t> f = frame();
        return {f.begin() + 12 * 640, f.end()};
    }
    std::vector<std::string> panelRows;
};

TEST_F(PickRig, ATopLevelLineShowsDepthZeroAndTheScreenComesBack) {
    dwg_writer::DwgBuilder b;
    b.layer("0", 7);
    b.layer("WALLS", 1);
    b.style.layer = 1;
    b.style.colour = 5;
    b.line({0, 0}, {100, 0});
    open(writeDrawing("line.dwg", b));
    const std::vector<uint8_t> before = picture();
    watchPanel();
    moveTo(MIDDLE_X + 40, MIDDLE_Y + 3);
    click(LEFT);
    key(test::KEY_A);  // closes the panel
    EXPECT_EQ(pass(CommandCode::InfoByPick), CommandCode::None) << "the picture is not redrawn";
    EXPECT_FALSE(quit);
    EXPECT_TRUE(backend.allTaken());
    ASSERT_FALSE(panelRows.empty()) << "a panel was shown";
    EXPECT_EQ(panel(0, 73, 7), "(READY)") << "while the panel waits";
    EXPECT_EQ(panel(7, 21, 4), "Line");
    EXPECT_EQ(panel(8, 25, 11), " WALLS (#1)");
    EXPECT_EQ(panel(9, 25, 13), "[5] By Entity");
    EXPECT_EQ(panel(11, 8, 22), "         Space : MODEL");
    EXPECT_EQ(panel(15, 8, 30), std::string(30, ' ')) << "no reference rows";
    const std::string_view name = viewFileName(view());
    ASSERT_GT(name.size(), 22u) << "a long path, cut in front";
    EXPECT_EQ(panel(16, 14, 33), "File Name: ..." + std::string(name.substr(name.size() - 19)));
    EXPECT_EQ(shell->renderer.result.depth, 0);
    EXPECT_EQ(picture(), before) << "the panel put back what it covered, the pick box is gone";
}

TEST_F(PickRig, ALineInANamedBlockInsideAnotherShowsTheInnerBlockFirst) {
    dwg_writer::DwgBuilder b;
    b.beginBlock("INNER");
    b.style.colour = 0;  // by block
    b.line({0, 0}, {100, 0});
    b.style.colour.reset();
    b.endBlock();
    b.beginBlock("OUTER");
    b.insert("INNER", {0, 0});
    b.endBlock();
    b.insert("OUTER", {0, 0});
    open(writeDrawing("nested.dwg", b));
    watchPanel();
    moveTo(MIDDLE_X, MIDDLE_Y);
    click(LEFT);
    click(LEFT);  // closes the panel
    pass(CommandCode::InfoByPick);
    EXPECT_FALSE(quit);
    ASSERT_FALSE(panelRows.empty());
    EXPECT_EQ(shell->renderer.result.depth, 2);
    EXPECT_EQ(panel(9, 25, 10), "By Block  ");
    EXPECT_EQ(panel(16, 8, 25), " 2) Named Block: <INNER >");
    EXPECT_EQ(panel(17, 8, 25), " 1) Named Block: <OUTER >");
    EXPECT_EQ(panel(19, 14, 10), "File Name:");
}

TEST_F(PickRig, AReferenceChainDeeperThanThePathShowsWhatFitsAboveTheStatusLine) {
    // N1 holds N2, ... N24 holds N25, which holds the line: the line is 25 levels down.
    constexpr int DEPTH = 25;
    auto levelName = [](int n) {
        std::string s = "N";
        s.append(std::to_string(n));
        return s;
    };
    dwg_writer::DwgBuilder b;
    for (int n = DEPTH; n >= 1; --n) {
        b.beginBlock(levelName(n));
        if (n == DEPTH) b.line({0, 0}, {100, 0});
        else
            b.insert(levelName(n + 1), {0, 0});
        b.endBlock();
    }
    b.insert("N1", {0, 0});
    open(writeDrawing("deep.dwg", b));
    const std::string statusRow = row(38);
    watchPanel();
    moveTo(MIDDLE_X, MIDDLE_Y);
    click(LEFT);
    key(test::KEY_A);
    pass(CommandCode::InfoByPick);
    EXPECT_FALSE(quit);
    ASSERT_FALSE(panelRows.empty());
    EXPECT_EQ(shell->renderer.result.depth, DEPTH);
    // The renderer kept the path down to level 20: N20 first, then as many as fit, then the rest counted.
    EXPECT_EQ(panel(16, 8, 24), " 20) Named Block: <N20 >");
    EXPECT_EQ(panel(32, 8, 22), " 4) Named Block: <N4 >");
    EXPECT_EQ(panel(33, 8, 16), " ... and 8 more ");
    EXPECT_EQ(panel(35, 14, 10), "File Name:");
    EXPECT_EQ(panelRows[38], statusRow) << "the status line stays as it was";
}

TEST_F(PickRig, EscCancelsAndAPickOfNothingShowsNoPanel) {
    dwg_writer::DwgBuilder b;
    b.line({0, 0}, {100, 0});
    open(writeDrawing("line.dwg", b));
    const std::vector<uint8_t> before = picture();
    watchPanel();
    moveTo(MIDDLE_X, MIDDLE_Y);
    key(test::KEY_ESC);
    EXPECT_EQ(pass(CommandCode::InfoByPick), CommandCode::None);
    EXPECT_FALSE(quit);

    moveTo(MIDDLE_X, MIDDLE_Y + 100);
    click(LEFT);
    EXPECT_EQ(pass(CommandCode::InfoByPick), CommandCode::None);
    EXPECT_FALSE(quit) << "nothing found: no panel waits";
    EXPECT_TRUE(panelRows.empty());
    EXPECT_EQ(shell->renderer.result.found, 0);
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(row(0).substr(2, 4), "File");
}

}  // namespace
}  // namespace lum::shell
