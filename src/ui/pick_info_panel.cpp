#include "ui/pick_info_panel.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "screen/lines.h"
#include "ui/box.h"
#include "ui/text_tail.h"

namespace lum::ui {
namespace {

constexpr uint8_t PANEL_BACKGROUND = screen::ScreenColour::LightGrey;
constexpr uint8_t PANEL_FOREGROUND = screen::ScreenColour::Black;
constexpr int PANEL_END_COL = PICK_PANEL_COL + PICK_PANEL_WIDTH;  // first column right of the panel
constexpr int LABEL_COL = 8;
constexpr int VALUE_COL = 25;
constexpr int FILE_NAME_COL = 14;
constexpr int FIRST_REFERENCE_ROW = 16;

// Record types 14 (named), 18 (dimension), 19 (hatch) and 20 (unnamed) are block references.
constexpr uint8_t NAMED_REFERENCE = 14;
constexpr uint8_t DIMENSION_REFERENCE = 18;
constexpr uint8_t HATCH_REFERENCE = 19;
constexpr uint8_t UNNAMED_REFERENCE = 20;

constexpr std::array<std::string_view, 24> ENTITY_TYPE_NAMES = {
    "",
    "Line",
    "Line",
    "Arc",
    "Circle",
    "Trace",
    "2D Polyline - Straight",
    "2D Polyline with Bulge",
    "Mesh (open)",
    "Mesh closed in M dir.",
    "Mesh closed in N dir.",
    "Mesh closed in M&N dir.",
    "3D Polyline",
    "3D Face",
    "error",
    "error",
    "Polyface",
    "Text",
    "error",
    "error",
    "error",
    "error",
    "error",
    "error",
};
constexpr std::array<std::string_view, 3> COLOUR_SOURCE_NAMES = {"By Block", "By Layer", "By Entity"};
constexpr uint8_t FLAG_PAPER = 0x40;
constexpr uint8_t FLAG_OWN_COLOUR = 0x80;

constexpr std::string_view TITLE = "        * Information by Pick *";
constexpr std::string_view TYPE_LABEL = "   Entity Type :";
constexpr std::string_view LAYER_LABEL = "         Layer :";
constexpr std::string_view COLOUR_LABEL = "         Color :";
constexpr std::string_view SPACE_PAPER = "         Space : PAPER";
constexpr std::string_view SPACE_MODEL = "         Space : MODEL";
constexpr std::string_view LOCATED_LABEL = "   Entity  is  Located  in :";

template <typename... Args>
std::string format(const char* pattern, Args... args) {
    const int n = std::snprintf(nullptr, 0, pattern, args...);
    std::string s(size_t(std::max(n, 0)), '\0');
    std::snprintf(s.data(), s.size() + 1, pattern, args...);
    return s;
}

std::string referenceText(int n, const PickReference& ref) {
    switch (ref.type) {
        case NAMED_REFERENCE: return format(" %d) Named Block: <%s >", n, ref.blockName.c_str());
        case DIMENSION_REFERENCE: return format(" %d) *DIM ", n);
        case HATCH_REFERENCE: return format(" %d) *HATCH ", n);
        case UNNAMED_REFERENCE: return format(" %d) Unnamed Block: <%s >", n, ref.blockName.c_str());
        default: return {};
    }
}

void add(PickPanel& panel, int col, int row, std::string text) {
    const size_t room = size_t(PANEL_END_COL - col);
    if (text.size() > room) text.resize(room);
    panel.texts.push_back({col, row, std::move(text)});
}

}  // namespace

std::string_view entityTypeName(uint8_t type) {
    return type < ENTITY_TYPE_NAMES.size() ? ENTITY_TYPE_NAMES[type] : std::string_view("error");
}

PickPanel buildPickPanel(const PickInfo& info) {
    PickPanel panel;
    const int depth = std::max(info.depth, 0);
    const int recorded = std::min(depth, int(info.path.size()));
    // Every level when all were recorded and fit; else the innermost recorded ones that fit with
    // one more row saying how many are left out.
    int shown = depth;
    int more = 0;
    if (depth > PICK_PANEL_MAX_REFERENCE_ROWS || recorded < depth) {
        shown = std::min(recorded, PICK_PANEL_MAX_REFERENCE_ROWS - 1);
        more = depth - shown;
    }
    const int referenceRows = shown + (more > 0 ? 1 : 0);
    const int height = referenceRows == 0 ? 14 : referenceRows + 15;
    panel.box = {int8_t(PICK_PANEL_COL), uint8_t(PICK_PANEL_ROW), int8_t(PICK_PANEL_WIDTH), uint8_t(height)};

    add(panel, PICK_PANEL_COL, 5, std::string(TITLE));
    add(panel, PICK_PANEL_COL, 7, std::string(TYPE_LABEL));
    add(panel, 21, 7, std::string(entityTypeName(info.type)));
    add(panel, LABEL_COL, 8, std::string(LAYER_LABEL));
    add(panel, VALUE_COL, 8, format(" %s (#%d)", info.layerName.c_str(), int(info.layer)));
    add(panel, LABEL_COL, 9, std::string(COLOUR_LABEL));
    if (info.colour == 0) add(panel, VALUE_COL, 9, std::string(COLOUR_SOURCE_NAMES[0]));
    else
        add(panel, VALUE_COL, 9,
            format("[%d] %s", int(info.colour),
                   std::string(COLOUR_SOURCE_NAMES[(info.flags & FLAG_OWN_COLOUR) ? 2 : 1]).c_str()));
    add(panel, LABEL_COL, 11, std::string((info.flags & FLAG_PAPER) ? SPACE_PAPER : SPACE_MODEL));
    add(panel, LABEL_COL, 14, std::string(LOCATED_LABEL));

    for (int i = 0; i < shown; ++i) {
        const int n = recorded - i;
        add(panel, LABEL_COL, FIRST_REFERENCE_ROW + i, referenceText(n, info.path[size_t(n - 1)]));
    }
    if (more > 0) add(panel, LABEL_COL, FIRST_REFERENCE_ROW + shown, format(" ... and %d more", more));

    // A long path keeps its end, the file's own name.
    const size_t room = size_t(PANEL_END_COL - FILE_NAME_COL) - std::string_view("File Name: ").size();
    add(panel, FILE_NAME_COL, referenceRows == 0 ? 16 : 17 + referenceRows,
        "File Name: " + keepTextEnd(info.fileName, room));
    return panel;
}

void drawPickPanel(screen::Screen& screen, const PickPanel& panel) {
    screen::saveScreenArea(screen, panel.box);
    drawBoxFrame(screen, panel.box);
    const std::string blank(size_t(PICK_PANEL_WIDTH), ' ');
    for (int r = 0; r < panel.box.height; ++r) {
        const screen::TextPlace place{int8_t(PICK_PANEL_COL), uint8_t(PICK_PANEL_ROW + r), PANEL_BACKGROUND,
                                      PANEL_FOREGROUND};
        drawCellsOnScreen(screen, place, blank);
    }
    for (const PanelText& t : panel.texts)
        drawCellsOnScreen(screen, {int8_t(t.col), uint8_t(t.row), PANEL_BACKGROUND, PANEL_FOREGROUND}, t.text);
}

void closePickPanel(screen::Screen& screen, const PickPanel& panel) { screen::restoreScreenArea(screen, panel.box); }

}  // namespace lum::ui
