// The block tiles screen: the drawing's blocks as pages of nine tiles, three by three, filled
// down the first column, then the second, then the third. Each tile is a view of its own,
// pointed at one block's display list and zoomed to that block's extents; clicking one opens
// it in the dynamic view. Leaving the screen puts the view back exactly as it was.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "shell/drawing_view.h"
#include "shell/screen_areas.h"

namespace lum::shell {

class Shell;

inline constexpr int TILES_PER_PAGE = 9;
inline constexpr int TILE_ROWS = 3;

// Rectangles as x1, y1, x2, y2 in drawing-area pixels.
struct TileBox {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TileLayout {
    TileBox titleBar, markBox, drawingBox;
    ScreenArea area;        // the tile's tileRect
    screen::ClipRect clip;  // its viewClip, derived from area
    int markCol = 0, textRow = 0, nameCol = 0;
    int nameChars = 0;  // cells of the name that lie on the title bar
};

// Tile k of a page (0..8): column k / 3, row k mod 3.
TileLayout tileLayout(int k);

int tilePageCount(int blockCount);
// " Page %d of %d " for the page that starts at selectable block `start`.
std::string tilePageText(int start, int blockCount);
// The colour of block i in its tile.
uint8_t tileColour(int16_t block);

struct BlockTiles {
    DrawingView spare;            // the view as it was before the screen
    std::vector<int16_t> blocks;  // the selectable blocks
    int start = 0;                // index into blocks of the page's first tile, a multiple of 9
    int tileCount = 0;            // tiles on the page
    std::array<DrawingView, TILES_PER_PAGE> tiles{};
};

// The entry steps: false (and the view as before) when there is no block to show.
bool enterBlockTiles(Shell& shell, BlockTiles& tiles);
// Prepares the tiles of the page that starts at tiles.start.
void prepareTilePage(Shell& shell, BlockTiles& tiles);
void drawTilePage(Shell& shell, const BlockTiles& tiles);
// The buttons and the tiles until EXIT, Esc or the right button.
void runTileInput(Shell& shell, BlockTiles& tiles);
void leaveBlockTiles(Shell& shell, BlockTiles& tiles);

// The command CommandCode::BlockTiles: the screen from entry to leaving.
void showBlockTiles(Shell& shell);

}  // namespace lum::shell
