// The block tiles screen, the layer list, the information panel and the speed test end to end,
// on real drawings, as lum-script shows them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/viewer_run.h"

namespace lum::e2e {
namespace {

const std::string DWG = std::string(LUM_SHARED_DIR) + "/dwg/";
// BLOCK1 with a list, BLOCK2 without one (only an attribute definition), and a dimension block.
const std::string BLOCKS_DRAWING = DWG + "libredwg-r11-entities-2d.dwg";
const std::string LINE_DRAWING = DWG + "mjs-AC1009-entity-line-LINE1.DWG";
// Three blocks: LEAF, MID (references to LEAF) and TOP (references to MID).
const std::string NESTED_DRAWING = std::string(LUM_SHARED_DIR) + "/dwg-big/big30k.dwg";
constexpr int MENU_BAR_ROWS = 12;

// Pixels unlike the box's own background inside the drawing box of tile k (screen pixels),
// leaving out 12 pixels around the cursor positions (50, 50), where it starts, and (cursorX,
// cursorY) (drawing-area pixels).
int tileInk(const Picture& p, int k, int cursorX, int cursorY) {
    const int x0 = 6 + 210 * (k / 3), y0 = 9 + 144 * (k % 3) + MENU_BAR_ROWS;
    const auto background = p.at(x0 + 5, y0 + 24);
    int n = 0;
    for (int y = y0 + 23; y < y0 + 135; ++y)
        for (int x = x0 + 4; x < x0 + 201; ++x) {
            if (std::abs(x - cursorX) <= 12 && std::abs(y - MENU_BAR_ROWS - cursorY) <= 12) continue;
            if (std::abs(x - 50) <= 12 && std::abs(y - MENU_BAR_ROWS - 50) <= 12) continue;
            if (p.at(x, y) != background) ++n;
        }
    return n;
}

TEST(BlockTiles, ShowsTheOfferedBlockOpensItAndComesBack) {
    ViewerRun viewer;
    // The tile's drawing box: x 9-207, y 31-144 of the drawing area.
    ASSERT_EQ(viewer.run("key F5\nrow 0\nrow 2\nrow 14\nrow 38\nsnap tiles.png\nmove 108 100\nclick left\n"
                         "snap dynamic.png\nclick right\nrow 0\nsnap back.png\nkey Esc\nrow 0\n",
                         {BLOCKS_DRAWING}),
              0);
    EXPECT_EQ(field(viewer.row(0), 33, 14), "LIST of BLOCKS");
    EXPECT_EQ(field(viewer.row(0), 52, 13), " Page 1 of 1 ") << "BLOCK2 has no list, *D is never offered";
    EXPECT_EQ(field(viewer.row(1), 2, 2), "3D");
    EXPECT_EQ(field(viewer.row(1), 6, 6), "BLOCK1");
    EXPECT_EQ(field(viewer.row(2), 1, 70), std::string(70, ' ')) << "no second tile";
    EXPECT_EQ(field(viewer.row(3), 6, 10), " PREVIOUS ");
    EXPECT_EQ(field(viewer.row(3), 48, 30), "Click on Tile to ZOOM/SPIN/PAN");
    const Picture tiles = viewer.picture("tiles.png"), dynamic = viewer.picture("dynamic.png"),
                  back = viewer.picture("back.png");
    ASSERT_FALSE(tiles.empty());
    EXPECT_GT(tileInk(tiles, 0, 50, 50), 30) << "the block's line";
    EXPECT_EQ(dynamic.at(600, 200), dynamic.at(630, 470)) << "the dynamic view's 592 x 442 layout";
    EXPECT_EQ(field(viewer.row(4), 33, 14), "LIST of BLOCKS") << "the page after the right click";
    EXPECT_EQ(tileInk(back, 0, 108, 100), tileInk(tiles, 0, 108, 100)) << "the tile as it was";
    EXPECT_EQ(field(viewer.row(5), 2, 41), "File View Color Space Blocks Options Help") << "Esc left the screen";
}

TEST(BlockTiles, NestedBlocksFillTheFirstColumnTopDown) {
    ViewerRun viewer;
    ASSERT_EQ(viewer.run("key F5\nrow 2\nrow 14\nrow 26\nsnap tiles.png\nkey Esc\n", {NESTED_DRAWING}), 0);
    EXPECT_EQ(field(viewer.row(0), 6, 4), "LEAF");
    EXPECT_EQ(field(viewer.row(1), 6, 3), "MID");
    EXPECT_EQ(field(viewer.row(2), 6, 3), "TOP");
    EXPECT_EQ(field(viewer.row(0), 32, 10), std::string(10, ' ')) << "nothing right of the first column";
    const Picture tiles = viewer.picture("tiles.png");
    for (int k = 0; k < 3; ++k) EXPECT_GT(tileInk(tiles, k, 50, 50), 100) << "tile " << k;
    EXPECT_EQ(tileInk(tiles, 3, 50, 50), 0) << "no fourth tile";
}

TEST(LayerList, TheChosenLayerIsColouredAndNamedOnTheStatusLine) {
    ViewerRun viewer;
    // The list box at column 5, row 4: layer 0 on row 4, DEFPOINTS on row 5.
    ASSERT_EQ(viewer.run("move 300 300\nsnap natural.png\nkey Alt+l\nrow 4\nrow 5\nmove 52 44\nclick left\nrow 38\n"
                         "snap layer.png\n",
                         {BLOCKS_DRAWING}),
              0);
    EXPECT_EQ(field(viewer.row(0), 5, 1), "0");
    EXPECT_EQ(field(viewer.row(1), 5, 9), "DEFPOINTS");
    EXPECT_NE(viewer.row(2).find("Color: Layer 0"), std::string::npos) << viewer.row(2);
    const Picture natural = viewer.picture("natural.png"), layer = viewer.picture("layer.png");
    auto reds = [](const Picture& p) {
        int n = 0;
        for (int y = 20; y < 440; ++y)
            for (int x = 10; x < 630; ++x) {
                const auto c = p.at(x, y);
                if (c[0] > 200 && c[1] < 60 && c[2] < 60) ++n;
            }
        return n;
    };
    EXPECT_GT(reds(layer), reds(natural) + 200) << "layer 0's entities in red";
}

TEST(InfoByPick, APickedLineShowsItsTypeAndLayer) {
    ViewerRun viewer;
    // The line passes through the middle of the normal area, where zoom to extents puts its middle.
    ASSERT_EQ(viewer.run("key i\nmove 319 222\nclick left\nrow 0\nrow 5\nrow 7\nrow 8\nrow 9\nrow 11\nrow 16\n"
                         "key a\nrow 0\n",
                         {LINE_DRAWING}),
              0);
    EXPECT_EQ(field(viewer.row(0), 73, 7), "(READY)");
    EXPECT_EQ(field(viewer.row(1), 4, 31), "        * Information by Pick *");
    EXPECT_EQ(field(viewer.row(2), 4, 21), "   Entity Type : Line");
    EXPECT_EQ(field(viewer.row(3), 8, 24), "         Layer :  0 (#0)");
    EXPECT_EQ(field(viewer.row(4), 8, 16), "         Color :");
    EXPECT_EQ(field(viewer.row(5), 8, 22), "         Space : MODEL");
    EXPECT_EQ(field(viewer.row(6), 14, 14), "File Name: ...");
    EXPECT_EQ(field(viewer.row(7), 2, 41), "File View Color Space Blocks Options Help");
}

TEST(SpeedTest, ShowsItsResultUntilEsc) {
    ViewerRun viewer;
    // Alt+T in the bottom strip; keys and clicks other than Esc leave the result.
    ASSERT_EQ(viewer.run("move 300 450\nkey Alt+t\nrow 38\nkey a\nclick left\nkey Enter\nrow 38\nkey Esc\nrow 38\n",
                         {BLOCKS_DRAWING}),
              0);
    EXPECT_EQ(field(viewer.row(0), 3, 22), "*** Speed Test Result:");
    EXPECT_NE(viewer.row(0).find(" ms   Press [Esc] key ***"), std::string::npos) << viewer.row(0);
    EXPECT_EQ(viewer.row(1), viewer.row(0)) << "still there after the other keys";
    EXPECT_EQ(field(viewer.row(2), 7, 9), "Space: M ") << "the redraw after Esc";
}

}  // namespace
}  // namespace lum::e2e
