/*
 * Shows the selectable blocks as pages of tiles and lets the user turn pages or open a tile. Entry
 * saves the view in spare; prepareTilePage then points currentView at one block after another,
 * fits each to its tile and stores the result in tiles. drawTilePage copies the stored views back
 * into currentView to draw them, and the input loop goes back to these two steps as pages change.
 * currentView and shell.areas are thus working storage throughout, and leaveBlockTiles must run
 * after a successful entry to put the view back.
 */
#include "shell/inspection/block_tiles.h"

#include <algorithm>
#include <cstdio>

#include "platform/file.h"
#include "render/renderer.h"
#include "screen/driver.h"
#include "screen/input.h"
#include "screen/lines.h"
#include "shell/inspection/block_names.h"
#include "shell/navigation/navigation.h"
#include "shell/shell.h"
#include "shell/view_copies.h"
#include "ui/box.h"
#include "ui/button.h"
#include "ui/status_line.h"

namespace lum::shell {
namespace {

constexpr int16_t TILE_X0 = 6, TILE_X_STEP = 210;
constexpr int16_t TILE_Y0 = 9, TILE_Y_STEP = 144;
constexpr int16_t BOTTOM_STRIP_FIRST_Y = 439;
constexpr uint8_t GREY = screen::ScreenColour::LightGrey;
constexpr uint8_t TITLE_COLOUR = screen::ScreenColour::Yellow;
constexpr uint8_t NAME_COLOUR = screen::ScreenColour::Black;
constexpr uint8_t NAME_HIGHLIGHT = screen::ScreenColour::Red;

constexpr std::string_view TITLE = "LIST of BLOCKS";
// (80 - 14) / 2 = 33 centres the title in 80 columns; the page text then starts at column 33 + 14
// + 5 = 52.
constexpr int TITLE_COL = (80 - int(TITLE.size())) / 2;
constexpr int PAGE_TEXT_COL = TITLE_COL + int(TITLE.size()) + 5;
constexpr std::string_view HINT = "Click on Tile to ZOOM/SPIN/PAN";
constexpr ui::StatusField HINT_FIELD{48, 30};
constexpr int BUTTON_ROW = 38;

// A button of the bottom strip: its text, text column, and the cursor x range that hovers it.
struct TileButton {
    std::string_view text;
    int col;
    int16_t xFirst, xLast;
};
enum TileButtonIndex { PREVIOUS, NEXT, EXIT };
// Must stay in the order of TileButtonIndex, whose values index this table. With cells 8 pixels
// wide the hover range reaches slightly past the text: PREVIOUS covers pixels 48 to 127 and hovers
// from 46 to 131.
constexpr TileButton BUTTONS[] = {
    {" PREVIOUS ", 6, 46, 131},
    {" NEXT ", 18, 142, 195},
    {" EXIT ", 40, 318, 371},
};

void drawButtons(Shell& shell, int style) {
    for (const TileButton& b : BUTTONS) ui::drawButton(shell.screen, b.col, BUTTON_ROW, b.text, style);
}

// The area goes into the view before the pass, so that the zoom is worked out for the rectangle
// now in shell.areas and not for the one the view held.
void fitViewToArea(Shell& shell) {
    copyAreaToView(shell.areas, shell.currentView);
    render::redrawView(shell.renderer, shell.currentView, render::MODE_ZOOM_EXTENTS);
}

// Cuts the name to the cells on the title bar. The input loop calls this repeatedly to change the
// colour alone, so it must cover the same cells every time.
void drawTileName(Shell& shell, int k, const DrawingView& tile, uint8_t foreground) {
    const TileLayout t = tileLayout(k);
    std::string_view name = nameRecordText(tile.blockName);
    name = name.substr(0, size_t(t.nameChars));
    ui::drawCellsOnScreen(shell.screen, {int8_t(t.nameCol), uint8_t(t.textRow), GREY, foreground}, name);
}

// The border itself does not count. The drawing boxes of a page do not overlap, so the cursor is
// inside one at most.
bool strictlyInside(const TileBox& box, int16_t x, int16_t y) {
    return x > box.x1 && x < box.x2 && y > box.y1 && y < box.y2;
}

// Works on the copy in currentView; the stored tile stays as prepared, so the page can be drawn
// again afterwards. The area is switched before the fit, and the navigation object is made once
// the view is ready.
void zoomIntoTile(Shell& shell, const BlockTiles& tiles, int k) {
    restoreView(shell.currentView, tiles.tiles[size_t(k)], shell.renderer);
    shell.areas.area = ANIMATION_AREA;
    shell.areas.clip = ANIMATION_CLIP;
    fitViewToArea(shell);
    Navigation nav = shell.navigation();
    dynamicView(nav);
}

}  // namespace

// Tile 5 has a = 1 and b = 2, so x0 = 6 + 210 = 216 and y0 = 9 + 288 = 297. Its drawing box runs
// from (219, 319) to (417, 432), and area is the same rectangle as origin and size, 198 by 113.
// The two must be changed together, since the frame and the mouse test use the box while the
// drawing uses area.
TileLayout tileLayout(int k) {
    const int a = k / TILE_ROWS, b = k % TILE_ROWS;
    const int16_t x0 = int16_t(TILE_X0 + TILE_X_STEP * a);
    const int16_t y0 = int16_t(TILE_Y0 + TILE_Y_STEP * b);
    TileLayout t;
    t.titleBar = {int16_t(x0 + 30), int16_t(y0 + 3), int16_t(x0 + 201), int16_t(y0 + 19)};
    t.markBox = {int16_t(x0 + 3), int16_t(y0 + 3), int16_t(x0 + 27), int16_t(y0 + 19)};
    t.drawingBox = {int16_t(x0 + 3), int16_t(y0 + 22), int16_t(x0 + 201), int16_t(y0 + 135)};
    t.area = {int16_t(x0 + 3), int16_t(y0 + 22), 198, 113};
    t.clip = clipOfArea(t.area);
    t.markCol = 26 * a + 2;
    t.nameCol = 26 * a + 6;
    t.textRow = 12 * b + 2;
    // Text columns step by 26 cells, or 208 pixels, and the boxes by 210, so the room differs:
    // (207 - 48) / 8 = 19 cells in the first column, (417 - 256) / 8 = 20 in the second.
    t.nameChars = (t.titleBar.x2 - 8 * t.nameCol) / 8;
    return t;
}

// Rounds up: 18 blocks make 2 pages, 19 make 3, and none make 0.
int tilePageCount(int blockCount) { return blockCount / TILES_PER_PAGE + (blockCount % TILES_PER_PAGE != 0 ? 1 : 0); }

std::string tilePageText(int start, int blockCount) {
    char text[40];
    // With 19 blocks, start 9 gives page 9 / 9 + 1 = 2 of 3.
    std::snprintf(text, sizeof text, " Page %d of %d ", start / TILES_PER_PAGE + 1, tilePageCount(blockCount));
    return text;
}

// Sequence numbers run from 1 to 12 and repeat: block 0 takes 1, block 11 takes 12 and block 12
// takes 1 again.
uint8_t tileColour(int16_t block) { return render::sequenceColour(block % 12 + 1); }

bool enterBlockTiles(Shell& shell, BlockTiles& tiles) {
    DrawingView& view = shell.currentView;
    if (view.blockCount <= 0) return false;
    shell.screen.input.buttons = 0;
    // Saved before the first change to the view, because both the failed entry below and
    // leaveBlockTiles restore from this copy.
    saveView(tiles.spare, view);
    view.is3D = 0;
    tiles.blocks = listSelectableBlocks(view);
    if (tiles.blocks.empty()) {
        restoreView(view, tiles.spare, shell.renderer);
        return false;
    }
    view.spaceFilter = SPACE_BOTH;
    tiles.start = 0;
    return true;
}

// Needs a successful enterBlockTiles: a list of blocks that is not empty means listFile and
// blockOffsets were present, and both are used here without a test. Afterwards currentView holds
// the last tile prepared and shell.areas its rectangle.
void prepareTilePage(Shell& shell, BlockTiles& tiles) {
    DrawingView& view = shell.currentView;
    tiles.tileCount = 0;
    display_list::ListDirectory directory;  // the tiles' names, read once a page
    readViewDirectory(view, directory);
    // The last page may be short: with 19 blocks and start 18, k = 0 is the one tile.
    for (int k = 0; k < TILES_PER_PAGE && tiles.start + k < int(tiles.blocks.size()); ++k) {
        const TileLayout t = tileLayout(k);
        shell.areas.area = t.area;
        shell.areas.clip = t.clip;
        view.currentBlock = tiles.blocks[size_t(tiles.start + k)];
        view.blockName = blockNameIn(directory, view.currentBlock);
        view.selectedIndex = tileColour(view.currentBlock);
        // The file must stand at the block's own list before the extents pass. The zoom comes
        // second because it needs the extents that this pass finds.
        view.listFile->seek(view.blockOffsets[view.currentBlock]);
        render::redrawView(shell.renderer, view, render::MODE_EXTENTS);
        fitViewToArea(shell);
        // Set before the save, so that the stored tile carries both values into later draws.
        view.colourMode = render::ColourMode::BlockTiles;
        view.hiddenKinds = 0;
        saveView(tiles.tiles[size_t(k)], view);
        tiles.tileCount = k + 1;
    }
}

// Draws from the stored tiles without working out extents again, so it can be repeated after a
// tile was opened. It overwrites currentView tile by tile and leaves the full-screen area set.
void drawTilePage(Shell& shell, const BlockTiles& tiles) {
    screen::Screen& screen = shell.screen;
    const int count = int(tiles.blocks.size());
    ui::drawCellsOnScreen(screen, {0, 0, GREY, TITLE_COLOUR}, std::string(80, ' '));
    ui::drawCellsOnScreen(screen, {int8_t(TITLE_COL), 0, GREY, TITLE_COLOUR}, TITLE);
    ui::drawCellsOnScreen(screen, {int8_t(PAGE_TEXT_COL), 0, GREY, TITLE_COLOUR}, tilePageText(tiles.start, count));

    setFullScreenArea(shell.areas);
    screen::setColour(screen, GREY);
    screen::fillBoxInterior(screen, 0, 0, 640, 480);
    ui::drawBevelFrame(screen, 0, 0, 638, 466);

    for (int k = 0; k < tiles.tileCount; ++k) {
        const TileLayout t = tileLayout(k);
        // Corners given bottom-right first: the bars look sunken.
        ui::drawBevelFrame(screen, t.titleBar.x2, t.titleBar.y2, t.titleBar.x1, t.titleBar.y1);
        ui::drawBevelFrame(screen, t.markBox.x2, t.markBox.y2, t.markBox.x1, t.markBox.y1);
        const DrawingView& tile = tiles.tiles[size_t(k)];
        // The page was just filled with grey, so a tile with a grey background needs no fill of
        // its own.
        if (tile.background != GREY) {
            screen::setColour(screen, uint16_t(tile.background));
            screen::fillBoxInterior(screen, t.drawingBox.x1, t.drawingBox.y1, t.drawingBox.x2, t.drawingBox.y2);
            screen::setColour(screen, GREY);
        }
        ui::drawBevelFrame(screen, t.drawingBox.x2, t.drawingBox.y2, t.drawingBox.x1, t.drawingBox.y1);
        // The renderer is given currentView, not tile, so the stored view has to be copied there
        // before the draw pass below.
        restoreView(shell.currentView, tile, shell.renderer);
        ui::drawCellsOnScreen(screen, {int8_t(t.markCol), uint8_t(t.textRow), GREY, tileColour(tile.currentBlock)},
                              tile.is3D == 1 ? "3D" : "2D");
        drawTileName(shell, k, tile, NAME_COLOUR);
        // The texts left the colour register at their foreground: agree with currentColour.
        screen::setColour(screen, screen.state.currentColour);
        render::redrawView(shell.renderer, shell.currentView, render::MODE_DRAW);
    }

    setFullScreenArea(shell.areas);
    drawButtons(shell, ui::BUTTON_SUNKEN_RAISED);
    ui::showStatusField(screen, HINT_FIELD, HINT);
    // The click that turned the page or ended the dynamic view has to be over before the input
    // loop looks at the buttons again, or it could count a second time.
    screen::waitButtonsReleased(screen);
}

// The outer loop alternates between two inner loops, one for the cursor in the bottom strip and
// one for the cursor above it; moving across BOTTOM_STRIP_FIRST_Y hands control from one to the
// other. EXIT returns directly, while Esc and the right button go through the test at the end.
void runTileInput(Shell& shell, BlockTiles& tiles) {
    screen::Screen& screen = shell.screen;
    screen::InputState& in = screen.input;
    const int count = int(tiles.blocks.size());
    auto showPage = [&](int start) {
        tiles.start = start;
        prepareTilePage(shell, tiles);
        drawTilePage(shell, tiles);
    };
    for (;;) {
        // The buttons of the bottom strip. Esc ends this loop too, so that it leaves the screen
        // below wherever the cursor is.
        while (in.cursorY >= BOTTOM_STRIP_FIRST_Y) {
            // With the cursor still in the strip, this break passes over the tile loop, whose
            // condition is false, and reaches the return at the bottom.
            if ((in.buttons & platform::BUTTON_RIGHT) || in.keyScan == uint8_t(platform::ScanCode::Esc)) break;
            screen::trackCursor(screen, screen::drawCursorBold, true);
            const bool left = (in.buttons & platform::BUTTON_LEFT) != 0;
            for (int i = PREVIOUS; i <= EXIT; ++i) {
                const TileButton& b = BUTTONS[i];
                if (in.cursorX < b.xFirst || in.cursorX > b.xLast) {
                    ui::drawButton(screen, b.col, BUTTON_ROW, b.text, ui::BUTTON_RAISED);
                    continue;
                }
                ui::drawButton(screen, b.col, BUTTON_ROW, b.text, ui::BUTTON_SUNKEN_DARK);
                if (!left) continue;
                // start moves by whole pages and stays within the list: with 19 blocks it can be
                // 0, 9 or 18, and NEXT at 18 does nothing because 27 is not below 19.
                if (i == PREVIOUS && tiles.start > 0) showPage(tiles.start - TILES_PER_PAGE);
                else if (i == NEXT && tiles.start + TILES_PER_PAGE < count)
                    showPage(tiles.start + TILES_PER_PAGE);
                else if (i == EXIT)
                    return;
            }
        }
        // The strip loop is no longer redrawing the buttons, so the hovered look has to be taken
        // off here.
        drawButtons(shell, ui::BUTTON_SUNKEN_RAISED);

        // The tiles: the name under the cursor highlighted, a left click opens the tile.
        while (in.cursorY < BOTTOM_STRIP_FIRST_Y) {
            for (int k = 0; k < tiles.tileCount; ++k) {
                const bool under = strictlyInside(tileLayout(k).drawingBox, in.cursorX, in.cursorY);
                drawTileName(shell, k, tiles.tiles[size_t(k)], under ? NAME_HIGHLIGHT : NAME_COLOUR);
                if (under && (in.buttons & platform::BUTTON_LEFT)) {
                    zoomIntoTile(shell, tiles, k);
                    // The dynamic view used the screen, so the page is drawn anew. The stored
                    // tiles are unchanged and need no prepareTilePage.
                    drawTilePage(shell, tiles);
                }
            }
            screen::trackCursor(screen, screen::drawCursorBold, true);
            // Any button ends the tile loop, but a left click fails the test below and the outer
            // loop simply starts again.
            if (in.buttons != 0 || in.keyScan == uint8_t(platform::ScanCode::Esc)) break;
        }
        if (in.keyScan == uint8_t(platform::ScanCode::Esc) || (in.buttons & platform::BUTTON_RIGHT)) return;
    }
}

// Restoring spare undoes what entry and the tiles changed in currentView, such as is3D,
// spaceFilter, currentBlock and colourMode.
void leaveBlockTiles(Shell& shell, BlockTiles& tiles) {
    tiles.blocks.clear();
    restoreView(shell.currentView, tiles.spare, shell.renderer);
    setFullScreenArea(shell.areas);
}

// A failed entry has already left the view as it was, so leaveBlockTiles is skipped then.
void showBlockTiles(Shell& shell) {
    BlockTiles tiles;
    if (!enterBlockTiles(shell, tiles)) return;
    prepareTilePage(shell, tiles);
    drawTilePage(shell, tiles);
    runTileInput(shell, tiles);
    leaveBlockTiles(shell, tiles);
}

}  // namespace lum::shell
