// The block tiles screen: the layout filled column by column, the pages, the tiles' views, the
// buttons, the dynamic view of a tile and the view put back on leaving.
#include "shell/inspection/block_tiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "shell/inspection/block_names.h"
#include "../shell_rig.h"

namespace lum::shell {
namespace {

using test::LEFT;
using test::RIGHT;
using test::ShellRig;

constexpr uint8_t GREY = 8;

// B0, B1, ... (appended, not concatenated: g++ 12 warns falsely on "B" + to_string)
std::string blockName(int i) {
    std::string name = "B";
    name.append(std::to_string(i));
    return name;
}
std::vector<std::string> blockNames(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(blockName(i));
    return names;
}

// Tile k sits in column k / 3 and row k % 3, with 210 pixels between columns and 144 between rows.
// Tile 8 is in column 2 and row 2, at x 9 + 420 and y 31 + 288.
TEST(TileLayout, TilesFillTheFirstColumnThenTheNext) {
    const TileLayout first = tileLayout(0);
    EXPECT_EQ(first.titleBar.x1, 36);
    EXPECT_EQ(first.titleBar.y1, 12);
    EXPECT_EQ(first.titleBar.x2, 207);
    EXPECT_EQ(first.titleBar.y2, 28);
    EXPECT_EQ(first.markBox.x1, 9);
    EXPECT_EQ(first.markBox.x2, 33);
    EXPECT_EQ(first.drawingBox.y1, 31);
    EXPECT_EQ(first.drawingBox.y2, 144);
    // The area spans the box, 207 - 9 = 198 by 144 - 31 = 113. The clip rectangle lies inside it,
    // from 10 to 205 and from 32 to 142, which keeps a tile's lines off the box's edge.
    EXPECT_EQ(first.area.x, 9);
    EXPECT_EQ(first.area.y, 31);
    EXPECT_EQ(first.area.width, 198);
    EXPECT_EQ(first.area.height, 113);
    EXPECT_EQ(first.clip.xmin, 10);
    EXPECT_EQ(first.clip.ymin, 32);
    EXPECT_EQ(first.clip.xmax, 205);
    EXPECT_EQ(first.clip.ymax, 142);

    struct Case {
        int k;
        int16_t x, y;
        int markCol, nameCol, textRow;
    };
    // Text moves by whole character cells: 12 rows of 12 pixels match the 144 pixels exactly, but
    // 26 columns of 8 are 208 pixels against 210, so names shift 2 pixels left relative to their
    // tile with each column.
    const Case cases[] = {
        {1, 9, 31 + 144, 2, 6, 14},  // the second tile is below the first
        {2, 9, 31 + 288, 2, 6, 26},
        {3, 9 + 210, 31, 28, 32, 2},  // the fourth is right of the first
        {8, 9 + 420, 31 + 288, 54, 58, 26},
    };
    for (const Case& c : cases) {
        const TileLayout t = tileLayout(c.k);
        EXPECT_EQ(t.area.x, c.x) << c.k;
        EXPECT_EQ(t.area.y, c.y) << c.k;
        EXPECT_EQ(t.markCol, c.markCol) << c.k;
        EXPECT_EQ(t.nameCol, c.nameCol) << c.k;
        EXPECT_EQ(t.textRow, c.textRow) << c.k;
        // Character cells are 8 pixels wide, so this is the pixel column where the longest
        // possible name ends.
        EXPECT_LE(8 * (t.nameCol + t.nameChars), t.titleBar.x2) << "names end on the title bar";
    }
}

// The first argument is the index of the page's first block, not a page number. With 9 tiles to a
// page, start 9 is page 2, and 19 blocks need 3 pages.
TEST(TileLayout, PageTextAndTileColours) {
    EXPECT_EQ(tilePageText(0, 10), " Page 1 of 2 ");
    EXPECT_EQ(tilePageText(9, 10), " Page 2 of 2 ");
    EXPECT_EQ(tilePageText(0, 9), " Page 1 of 1 ");
    EXPECT_EQ(tilePageText(9, 18), " Page 2 of 2 ");
    EXPECT_EQ(tilePageCount(19), 3);
    // The colours repeat after 12 tiles, so index 12 is colour 1 again. The page's grey, 8, is not
    // among them, which lets the tests below tell a tile's lines from the page.
    const uint8_t colours[12] = {1, 4, 6, 5, 3, 2, 9, 12, 14, 13, 11, 10};
    for (int16_t i = 0; i < 26; ++i) EXPECT_EQ(tileColour(i), colours[i % 12]) << i;
}

class TilesRig : public ShellRig {
protected:
    void openBlocks(int n) {
        dwg_writer::DwgBuilder b = test::blocksDrawing(blockNames(n));
        open(writeDrawing("tiles.dwg", b));
    }
    int tileInk(int k, uint8_t colour) const {
        const TileBox b = tileLayout(k).drawingBox;
        return pixelsOf(colour, b.x1, b.y1, b.x2, b.y2);
    }
    // The whole drawing box of tile k is the page's grey: no tile there.
    bool noTile(int k) const {
        const TileBox b = tileLayout(k).drawingBox;
        // The search goes 3 pixels beyond the box so that a leftover frame is noticed too. The
        // expected product is the number of pixels strictly between those bounds: for tile 0, rows
        // 29 to 146, which are 118 or 144 - 31 + 5.
        return pixelsOf(GREY, b.x1 - 3, b.y1 - 3, b.x2 + 3, b.y2 + 3) == (b.x2 - b.x1 + 5) * (b.y2 - b.y1 + 5);
    }
    // Row 455 is in the strip with the buttons; the tests use x 80 for PREVIOUS and x 160 for
    // NEXT.
    void toBottomStrip(int x) { moveTo(x, 455); }
};

TEST_F(TilesRig, TenBlocksGiveTwoPagesTheSecondWithOneTileTopLeft) {
    openBlocks(10);
    BlockTiles tiles;
    // The steps are called singly here, in the order the screen needs: enter collects the blocks,
    // prepare fills the tiles for the current start, draw paints them and leave restores the view.
    ASSERT_TRUE(enterBlockTiles(*shell, tiles));
    EXPECT_EQ(tiles.blocks.size(), 10u);
    prepareTilePage(*shell, tiles);
    ASSERT_EQ(tiles.tileCount, 9);
    for (int k = 0; k < 9; ++k) {
        const DrawingView& tile = tiles.tiles[size_t(k)];
        EXPECT_EQ(tile.currentBlock, k);
        EXPECT_EQ(nameRecordText(tile.blockName), blockName(k));
        EXPECT_EQ(tile.colourMode, render::ColourMode::BlockTiles);
        EXPECT_EQ(tile.selectedIndex, tileColour(int16_t(k)));
        EXPECT_EQ(tile.savedListPos, view().blockOffsets[k]) << "the tile draws its block's list";
        EXPECT_EQ(tile.tileRect[0], tileLayout(k).area.x);
        EXPECT_EQ(tile.tileRect[1], tileLayout(k).area.y);
        EXPECT_EQ(tile.is3D, 0);
    }
    drawTilePage(*shell, tiles);
    EXPECT_EQ(row(0).substr(33, 14), "LIST of BLOCKS");
    EXPECT_EQ(row(0).substr(52, 13), " Page 1 of 2 ");
    EXPECT_EQ(row(2).substr(2, 2), "2D");
    EXPECT_EQ(row(2).substr(6, 2), "B0");
    EXPECT_EQ(row(14).substr(6, 2), "B1") << "the second tile below the first";
    EXPECT_EQ(row(2).substr(32, 2), "B3") << "the fourth right of the first";
    EXPECT_EQ(row(38).substr(48, 30), "Click on Tile to ZOOM/SPIN/PAN");
    // The nine colours of this page all differ, so ink of tile k's colour in box k also shows that
    // the blocks are not swapped.
    for (int k = 0; k < 9; ++k) EXPECT_GT(tileInk(k, tileColour(int16_t(k))), 50) << "the block's line in tile " << k;

    // Paging moves start by a full page of 9; the tiles still describe the old page until
    // prepareTilePage runs again.
    tiles.start = 9;
    prepareTilePage(*shell, tiles);
    ASSERT_EQ(tiles.tileCount, 1);
    EXPECT_EQ(tiles.tiles[0].currentBlock, 9);
    drawTilePage(*shell, tiles);
    EXPECT_EQ(row(0).substr(52, 13), " Page 2 of 2 ");
    EXPECT_EQ(row(2).substr(6, 2), "B9");
    // The colour follows the block's index and not the place on the page: block 9 is drawn in tile
    // 0 with colour 13.
    EXPECT_GT(tileInk(0, tileColour(9)), 50);
    // Eight tiles of the first page were here, so drawing a page must also clear the places it
    // leaves empty.
    for (int k = 1; k < 9; ++k) EXPECT_TRUE(noTile(k)) << k;
    leaveBlockTiles(*shell, tiles);
}

TEST_F(TilesRig, TheButtonsPageOnlyWherePagesAreAndLeavingRestoresTheView) {
    openBlocks(10);
    // Values the tiles screen replaces while it runs are set first, so that restoring them is
    // distinguishable from merely leaving them alone.
    view().colourMode = render::ColourMode::Inserts;
    view().spaceFilter = render::SPACE_PAPER;
    view().selectedIndex = 3;
    view().is3D = 1;  // the screen sets it to 0 and the flat blocks' tiles leave it so
    const DrawingView before = view();
    const int64_t position = view().listFile->tell();
    const auto retraces = backend.retraces();

    // All input is queued before the command starts, and pass then runs the screen until Esc. The
    // clicks that must do nothing surround the one that pages, so a PREVIOUS or NEXT that ran past
    // the ends would change the page found afterwards.
    toBottomStrip(80);
    click(LEFT);  // PREVIOUS on the first page
    moveTo(160, 455);
    click(LEFT);  // NEXT: page 2
    click(LEFT);  // NEXT on the last page
    key(test::KEY_ESC);
    EXPECT_EQ(pass(CommandCode::BlockTiles), CommandCode::Redraw);
    EXPECT_FALSE(quit) << "Esc leaves the screen";
    EXPECT_TRUE(backend.allTaken());
    // The command returns Redraw without repainting the drawing itself, so the last page can still
    // be read from the screen.
    EXPECT_EQ(row(0).substr(52, 13), " Page 2 of 2 ") << "the page left on the screen";
    EXPECT_TRUE(noTile(1));
    EXPECT_EQ(backend.retraces(), retraces) << "no dynamic view";

    EXPECT_EQ(view().colourMode, before.colourMode);
    EXPECT_EQ(view().spaceFilter, before.spaceFilter);
    EXPECT_EQ(view().is3D, before.is3D);
    EXPECT_EQ(view().selectedIndex, before.selectedIndex);
    EXPECT_EQ(view().blockName, before.blockName);
    EXPECT_EQ(view().extentsMin, before.extentsMin);
    EXPECT_EQ(view().target, before.target);
    EXPECT_EQ(view().scale, before.scale);
    EXPECT_EQ(view().tileRect, before.tileRect);
    EXPECT_EQ(view().listFile->tell(), position);
}

TEST_F(TilesRig, NineBlocksAreOnePageAndNextDoesNothing) {
    openBlocks(9);
    toBottomStrip(160);
    click(LEFT);
    click(RIGHT);
    EXPECT_EQ(pass(CommandCode::BlockTiles), CommandCode::Redraw);
    EXPECT_FALSE(quit) << "the right button leaves the screen";
    EXPECT_EQ(row(0).substr(52, 13), " Page 1 of 1 ");
    // Tile 8 has its name at text row 26, column 58: the ninth block still fits on the first page.
    EXPECT_EQ(row(26).substr(58, 2), "B8");
}

TEST_F(TilesRig, AClickedTileOpensInTheDynamicViewAndThePageComesBackUnchanged) {
    openBlocks(3);
    const DrawingView before = view();
    const TileBox box = tileLayout(0).drawingBox;
    const int cx = (box.x1 + box.x2) / 2, cy = (box.y1 + box.y2) / 2;
    // The first visit only provides the picture to compare with. The cursor already rests on tile
    // 0, as it will on the second visit, so both pages are drawn under the same conditions.
    moveTo(cx, cy);
    key(test::KEY_ESC);
    pass(CommandCode::BlockTiles);
    ASSERT_FALSE(quit);
    const std::vector<uint8_t> page = frame();
    EXPECT_GT(tileInk(0, tileColour(0)), 50);
    // Counted from after the first visit, so an increase can only come from the second.
    const auto retraces = backend.retraces();

    backend.buttons(LEFT);  // into the dynamic view of tile 0
    // The movement is relative and comes between press and release, which makes it a drag; the
    // later right click ends the dynamic view and Esc then ends the tiles screen.
    backend.move(0, -40);   // zoom in with the left button held
    backend.buttons(0);
    click(RIGHT);  // back to the page
    key(test::KEY_ESC);
    pass(CommandCode::BlockTiles);
    EXPECT_FALSE(quit);
    EXPECT_TRUE(backend.allTaken());
    EXPECT_GT(backend.retraces(), retraces) << "frames were shown";
    // The drawing boxes as before (the name under the cursor is drawn plain with the page again).
    const std::vector<uint8_t> back = frame();
    int differ = 0;
    // Box coordinates start below the menu bar, hence the 12. The rows run unbroken from 43 to
    // 444, so the title bars of tiles 1 and 2 are compared as well, while that of tile 0, under
    // the cursor, lies above the range.
    for (int y = 12 + box.y1; y <= 12 + tileLayout(2).drawingBox.y2; ++y)
        for (int x = box.x1; x <= box.x2; ++x) differ += back[size_t(640 * y + x)] != page[size_t(640 * y + x)];
    EXPECT_EQ(differ, 0) << "the zoom changed the dynamic view's view only, not the tile";
    EXPECT_EQ(view().scale, before.scale);
    EXPECT_EQ(view().target, before.target);
    EXPECT_EQ(view().tileRect, before.tileRect);
    EXPECT_EQ(view().viewClip, before.viewClip);
    EXPECT_EQ(view().colourMode, before.colourMode);
}

TEST_F(ShellRig, WithoutBlocksTheTilesScreenDoesNotOpen) {
    dwg_writer::DwgBuilder b;
    b.line({0, 0}, {10, 10});
    open(writeDrawing("plain.dwg", b));
    const std::vector<uint8_t> before = frame();
    EXPECT_EQ(pass(CommandCode::BlockTiles), CommandCode::Redraw);
    EXPECT_FALSE(quit) << "returned without waiting for input";
    EXPECT_EQ(frame(), before);

    dwg_writer::DwgBuilder unused;
    unused.line({0, 0}, {10, 10});
    unused.beginBlock("NEVER");
    unused.line({0, 0}, {1, 1});
    unused.endBlock();
    pass(CommandCode::None);
    shell->openPath = writeDrawing("unused.dwg", unused);
    pass(CommandCode::OpenCommandLine);
    // The block counts as defined although it was never inserted, so a check of blockCount alone
    // would open an empty screen.
    ASSERT_EQ(view().blockCount, 1);
    // Taken after loading and before the command: an attempt that finds nothing to offer must not
    // leave behind the view settings that the tiles screen changes.
    const DrawingView loaded = view();
    // Paints the new drawing first, so the frame compared below is a settled one.
    pass(CommandCode::Redraw);
    const std::vector<uint8_t> drawn = frame();
    EXPECT_EQ(pass(CommandCode::BlockTiles), CommandCode::Redraw);
    EXPECT_FALSE(quit) << "a block without a list is not offered";
    EXPECT_EQ(frame(), drawn);
    EXPECT_EQ(view().is3D, loaded.is3D);
    EXPECT_EQ(view().spaceFilter, loaded.spaceFilter);
}

}  // namespace
}  // namespace lum::shell
