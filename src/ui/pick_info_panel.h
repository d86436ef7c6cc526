// The information panel of a picked entity: its type, layer, colour and space, the block
// references that hold it (innermost first) and the drawing's file name, as text cells in a
// framed box at column 4, row 4, 43 columns wide.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen.h"

namespace lum::ui {

inline constexpr int PICK_PANEL_COL = 4;
inline constexpr int PICK_PANEL_ROW = 4;
inline constexpr int PICK_PANEL_WIDTH = 43;
// The panel with its frame and the area saved behind it ends above the status line: its last
// row is 36 at most, which leaves room for 18 rows of references.
inline constexpr int PICK_PANEL_LAST_ROW = 36;
inline constexpr int PICK_PANEL_MAX_REFERENCE_ROWS = PICK_PANEL_LAST_ROW - PICK_PANEL_ROW + 1 - 15;

// A block reference on the path to the picked entity: its record type and block name.
struct PickReference {
    uint8_t type = 0;
    std::string blockName;
};

struct PickInfo {
    uint8_t type = 0;  // record type of the entity
    int16_t layer = 0;
    std::string layerName;
    uint8_t colour = 0;
    uint8_t flags = 0;  // record flags: paper space, own colour
    int depth = 0;      // nesting level of the entity
    // The references from the top level down; fewer than depth when the path kept fewer.
    std::vector<PickReference> path;
    std::string fileName;
};

struct PanelText {
    int col = 0;
    int row = 0;
    std::string text;
};

struct PickPanel {
    screen::BoxRecord box;
    std::vector<PanelText> texts;  // each cut at the panel's right edge
};

// The text of a record type (empty for 0, "error" for types without a name).
std::string_view entityTypeName(uint8_t type);

PickPanel buildPickPanel(const PickInfo& info);

// Saves the screen under the panel, draws its frame, blanks its rows and draws its texts.
void drawPickPanel(screen::Screen& screen, const PickPanel& panel);
// Puts back what the panel covered.
void closePickPanel(screen::Screen& screen, const PickPanel& panel);

}  // namespace lum::ui
