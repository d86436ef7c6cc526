// The rows of the MView, layer and block lists, and the layer and MView commands.
#include "shell/inspection/list_rows.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "../shell_rig.h"

namespace lum::shell {
namespace {

using test::ShellRig;

// A row is 12 characters and a line feed, and all rows have the same length, so row k starts at
// 13k: the sixteenth starts at 15 * 13 = 195. Counts outside 0 to 16 are clamped, so 40 gives 16
// rows and -3 gives none.
TEST(ListRows, MViewRowsAreNumberedFrom01AndAtMost16) {
    const ListRows list = mviewRows(16);
    EXPECT_EQ(list.count, 16);
    EXPECT_EQ(list.width, 13);
    ASSERT_EQ(list.rows.size(), 16u * 13u);
    EXPECT_EQ(list.rows.substr(0, 13), " MVwiew #01 \n");
    EXPECT_EQ(list.rows.substr(15 * 13), " MVwiew #16 \n");
    EXPECT_EQ(mviewRows(40).count, 16) << "a count beyond 16 from a damaged file";
    EXPECT_EQ(mviewRows(-3).count, 0);
}

TEST(ListRows, NameRowsAreTheLongestNamePlusTwoAndCutToTheScreen) {
    const std::string name31(31, 'L');
    // The 31-character name sets the width for all rows: 31 + 2 = 33. Shorter names are padded to
    // it, which is why the rows can be found at 0, 33 and 66.
    const std::vector<std::string_view> layers = {"0", name31, ""};
    const ListRows list = nameRows(layers);
    EXPECT_EQ(list.width, 33) << "31 characters, a space and the line feed";
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.rows.substr(0, 33), std::string("0").append(31, ' ').append("\n"));
    EXPECT_EQ(list.rows.substr(33, 33), name31 + " \n");
    EXPECT_EQ(list.rows.substr(66, 33), std::string(32, ' ') + "\n") << "an empty name is a blank row";

    // Wider than the columns right of column 5: cut so that the box's frame stays on the screen.
    const std::string name100(100, 'B');
    const std::vector<std::string_view> blocks = {"A", name100, "C"};
    const ListRows cut = nameRows(blocks);
    // The limit works out as 80 - 1 - 5 = 74 with the list at column 5: 72 characters of the name,
    // a space and the line feed. The one column left over is for the frame.
    EXPECT_EQ(cut.width, NAME_LIST_MAX_WIDTH);
    EXPECT_EQ(NAME_LIST_COL + cut.width + 1, 80);
    EXPECT_EQ(cut.count, 3) << "every name keeps its row, so row k is still name k";
    EXPECT_EQ(cut.rows.substr(size_t(cut.width), size_t(cut.width)), name100.substr(0, 72) + " \n");
    EXPECT_EQ(cut.rows.substr(2 * size_t(cut.width), 1), "C");

    // A blank row is kept when at least one name has text; if all are empty, no rows are made.
    EXPECT_EQ(nameRows(std::vector<std::string_view>{"", ""}).count, 0) << "no name: no list";
}

TEST_F(ShellRig, ChoosingALayerColoursItAndTheStatusLineNamesIt) {
    dwg_writer::DwgBuilder b;
    b.layer("0", 7);
    b.layer("WALLS", 1);
    // Layer index 1 is WALLS, so the line drawn next belongs to the layer chosen below and must
    // appear in its colour.
    b.style.layer = 1;
    b.line({0, 0}, {10, 10});
    open(writeDrawing("layers.dwg", b));
    test::ListBoxSpy& list = test::ListBoxSpy::install(*shell);
    // Layers are listed without gaps, so here the row number is also the layer index.
    list.answer = 1;
    EXPECT_EQ(pass(CommandCode::ShowLayer), CommandCode::Redraw);
    EXPECT_EQ(list.rows, "0     \nWALLS \n");
    EXPECT_EQ((std::array<int, 3>{list.col, list.row, list.visibleRows}), (std::array<int, 3>{5, 4, 29}));
    EXPECT_EQ(view().selectedIndex, 1);
    EXPECT_EQ(view().colourMode, render::ColourMode::OneLayer);
    // The command only asks for a redraw; this pass carries it out, and the status line and the
    // pixels can be checked after it.
    pass(CommandCode::Redraw);
    EXPECT_NE(row(38).find("Layer WALLS"), std::string::npos) << row(38);
    // The layer's line in red (1), nothing else in the drawing.
    EXPECT_GT(pixelsOf(1, 6, 6, 632, 438), 50);
}

TEST_F(ShellRig, SixteenMViewsAreListedAndTheLastGivesItsSpaceFilter) {
    dwg_writer::DwgBuilder b;
    b.layer("0", 7);
    b.layer("HIDDEN", 2);
    b.line({0, 0}, {10, 10});
    b.style.paperSpace = true;
    b.viewport({5, 5, 0}, 10, 10);  // the first viewport is paper space itself
    // With the one above, the file has 17 viewports. The first is not counted as an MView, which
    // leaves exactly the 16 that the list can hold.
    for (int k = 0; k < 16; ++k) b.viewport({5, 5, 0}, 10, 10, {1});
    open(writeDrawing("mviews.dwg", b));
    ASSERT_EQ(view().mviewCount, 16);
    test::ListBoxSpy& list = test::ListBoxSpy::install(*shell);
    // Answers count from 0 while the labels start at 01, so 15 picks the row labelled #16.
    list.answer = 15;
    EXPECT_EQ(pass(CommandCode::ChooseMView), CommandCode::Redraw);
    EXPECT_EQ(list.count, 16);
    EXPECT_EQ(list.rows, mviewRows(16).rows);
    EXPECT_EQ((std::array<int, 4>{list.col, list.row, list.width, list.visibleRows}),
              (std::array<int, 4>{5, 4, 13, 17}));
    EXPECT_EQ(view().spaceFilter, render::mviewSpace(15)) << "space filter 16 + 15 = 31";
    EXPECT_EQ(view().tileRect, (Rect16{6, 6, 626, 432})) << "zoomed in the normal area";

    // Cancelling must keep the filter chosen before, not fall back to model space.
    list.answer = -1;
    EXPECT_EQ(pass(CommandCode::ChooseMView), CommandCode::None);
    EXPECT_EQ(view().spaceFilter, render::mviewSpace(15));
}

TEST_F(ShellRig, WithoutMViewsTheMViewListIsNotShown) {
    dwg_writer::DwgBuilder b;
    b.line({0, 0}, {10, 10});
    open(writeDrawing("plain.dwg", b));
    test::ListBoxSpy& list = test::ListBoxSpy::install(*shell);
    // An answer that would pick the first MView if the list were shown, so a list opened by
    // mistake would change the space filter as well as the call count.
    list.answer = 0;
    EXPECT_EQ(pass(CommandCode::ChooseMView), CommandCode::None);
    EXPECT_EQ(list.calls, 0);
    EXPECT_EQ(view().spaceFilter, render::SPACE_MODEL);
}

}  // namespace
}  // namespace lum::shell
