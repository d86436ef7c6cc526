// Status fields, busy indicator, action prompts and the indicators over the drawing area.
#include "ui/status_line.h"

#include <array>
#include <cstdio>
#include <string>

#include "display_list/list_format.h"
#include "render/colour_mode.h"
#include "screen/text.h"
#include "ui/box.h"
#include "ui/menu.h"
#include "ui/text_tail.h"
#include "ui/ui.h"


namespace lum::ui {

namespace {

using screen::colourWord;
using screen::ScreenColour;

void drawCell(screen::Screen& screen, int col, int row, char c, uint8_t foreground, uint8_t background) {
    const char text[1] = {c};
    drawCellsOnScreen(screen, {int8_t(col), uint8_t(row), background, foreground}, {text, 1});
}

void drawStatusText(screen::Screen& screen, int col, std::string_view text, uint8_t foreground) {
    drawCellsOnScreen(screen, {int8_t(col), STATUS_ROW, ScreenColour::LightGrey, foreground}, text);
}

// The legend names each entity kind (1-10) and nesting level (1-6) in the colour the renderer
// gives it.
constexpr int LEGEND_KINDS = 10;

constexpr int16_t LEGEND_X = 32;
constexpr int16_t LEGEND_Y = 8;
constexpr int16_t LEGEND_LINE_PX = 14;
constexpr int16_t LEVELS_X = 144;
constexpr int16_t LEVEL_STEP_PX = 16;

constexpr int BUSY_COL = 73;

struct ActionPromptText {
    ActionPrompt prompt;
    std::string_view text;
};
constexpr std::array<ActionPromptText, 12> ACTION_PROMPTS = {{
    {ActionPrompt::PanFirstPoint, "Action:PAN                            Pick 1st point"},
    {ActionPrompt::PanSecondPoint, "Action:PAN                            Pick 2nd point"},
    {ActionPrompt::ZoomFirstPoint, "Action:ZOOM In/Out  \t\t\t\t\t\t\t\t\t Pick 1st point"},
    {ActionPrompt::ZoomSecondPoint, "Action:ZOOM In/Out   Pick 2nd point (Left Button-Zoom Out/Right Button-Zoom In)"},
    {ActionPrompt::InfoByPick, "Action: Info. By Pick                   Pick entity to get information about it"},
    {ActionPrompt::OpenFile, "Action: Open File with Automatic Recognition of 3D/2D space"},
    {ActionPrompt::OpenFile2D, "Action: Open File in forced 2D mode"},
    {ActionPrompt::RecentFiles, "Action: Open One of recently open files"},
    {ActionPrompt::ShowBlock, "Action: Show One Block                           Choose one block from the list"},
    {ActionPrompt::ShowOnlyBlock, "Action: Show Only One Block                      Choose one block from the list"},
    {ActionPrompt::ShowLayer, "Action: Show Layer                               Choose one layer from the list"},
    {ActionPrompt::ChooseMView, "Action: Choose MView                     Pick MView from the list"},
}};

// One piece of the tripod: a character at a text cell.
struct TripodCell {
    int col = 0;
    int row = 0;
    uint8_t code = 0;
};
constexpr std::array<TripodCell, 4> TRIPOD_LEFT = {{{3, 35, 184}, {3, 36, 182}, {4, 36, 187}, {5, 36, 186}}};
constexpr std::array<TripodCell, 4> TRIPOD_RIGHT = {{{6, 35, 184}, {6, 36, 183}, {5, 36, 187}, {4, 36, 185}}};
// Per preset 1-5: the tripod and its two letters.
struct Tripod {
    const std::array<TripodCell, 4>* pieces = nullptr;
    TripodCell upper;
    TripodCell lower;
};
constexpr std::array<Tripod, 5> TRIPODS = {{
    {&TRIPOD_LEFT, {3, 34, 'Y'}, {6, 36, 'X'}},
    {&TRIPOD_RIGHT, {6, 34, 'Z'}, {3, 36, 'X'}},
    {&TRIPOD_RIGHT, {6, 34, 'Z'}, {3, 36, 'Y'}},
    {&TRIPOD_LEFT, {3, 34, 'Z'}, {6, 36, 'X'}},
    {&TRIPOD_LEFT, {3, 34, 'Z'}, {6, 36, 'Y'}},
}};

}  // namespace

void showStatusField(screen::Screen& screen, int col, int width, std::string_view text) {
    if (!text.empty()) drawStatusText(screen, col, text, ScreenColour::Black);
    drawBevelFrame(screen, int16_t(8 * (col + width) + 2), 460, int16_t(8 * col - 3), 444);
}

void showProgressCount(screen::Screen& screen, int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%5d", int(n));
    drawStatusText(screen, PROGRESS_FIELD.col, std::string_view(text).substr(0, 5), ScreenColour::Blue);
}

std::string_view actionText(ActionPrompt action) {
    for (const ActionPromptText& row : ACTION_PROMPTS)
        if (row.prompt == action) return row.text;
    return {};
}

void showActionText(Ui& ui, ActionPrompt action) {
    if (action == ActionPrompt::MenuBar) {
        drawMenuBar(ui);
        return;
    }
    showActionMessage(ui, actionText(action));
}

void showActionMessage(Ui& ui, std::string_view message) {
    const std::string blank(size_t(TEXT_COLUMNS), ' ');
    drawCellsOnScreen(ui.screen, {0, 0, ScreenColour::LightGrey, ScreenColour::Black}, blank);
    if (message.empty()) return;
    const std::string text = keepTextEnd(std::string(message), size_t(TEXT_COLUMNS));
    const int col = (TEXT_COLUMNS - int(text.size())) / 2;
    drawCellsOnScreen(ui.screen, {int8_t(col), 0, ScreenColour::LightGrey, ScreenColour::Black}, text);
}

void showBusyState(Ui& ui, uint8_t state) {
    if (state == BUSY || state == READY) ui.busyState = state;
    const bool ready = ui.busyState == READY;
    const uint8_t colour = ready ? ScreenColour::Blue : ScreenColour::Red;
    drawCellsOnScreen(ui.screen, {int8_t(BUSY_COL), 0, ScreenColour::LightGrey, colour}, ready ? "(READY)" : " (BUSY)");
}

void drawDimensionField(screen::Screen& screen, uint8_t is3D) {
    if (is3D > 1) return;
    showStatusField(screen, DIMENSION_FIELD, is3D ? "3D " : "2D ");
}

void drawSpaceField(screen::Screen& screen, render::SpaceFilter spaceFilter) {
    switch (spaceFilter.space) {
        case render::Space::Both: showStatusField(screen, SPACE_FIELD, "Space: M+P"); return;
        case render::Space::Paper: showStatusField(screen, SPACE_FIELD, "Space: P  "); return;
        case render::Space::Model: showStatusField(screen, SPACE_FIELD, "Space: M  "); return;
        case render::Space::MView: break;
    }
    char text[24];
    std::snprintf(text, sizeof text, "Space:MV%2.0d", spaceFilter.mview + 1);
    showStatusField(screen, SPACE_FIELD, text);
}

std::string_view colourModeText(render::ColourMode mode, uint8_t swap) {
    const render::ColourModeFacts& facts = render::colourModeFacts(mode);
    return swap && !facts.swappedStatusText.empty() ? facts.swappedStatusText : facts.statusText;
}

void drawColourModeField(screen::Screen& screen, render::ColourMode mode, uint8_t swap, uint32_t packed,
                         std::string_view selectedName) {
    const render::ColourModeFacts& facts = render::colourModeFacts(mode);
    const std::string_view text = colourModeText(mode, swap);
    if (text.empty()) return;
    showStatusField(screen, COLOUR_MODE_FIELD, text);
    if (facts.selects != render::ModeSelects::Nothing)
        drawStatusText(screen, COLOUR_MODE_FIELD.col + int(text.size()), selectedName, ScreenColour::Red);
    if (!facts.countedLine.empty()) drawFoundCount(screen, facts.countedLine, packed);
}

void drawFoundCount(screen::Screen& screen, std::string_view text, uint32_t packed) {
    const std::string line = std::to_string(packed >> 16) + " - " + std::string(text) + " Found ";
    screen::drawTextAt(screen, LEGEND_X, LEGEND_Y, line, colourWord(ScreenColour::Red, uint8_t(packed)));
}

void drawNameField(screen::Screen& screen, std::span<const uint8_t> blockName, std::string_view fileName) {
    if (!blockName.empty() && blockName[0] != 0) {
        showStatusField(screen, NAME_FIELD, "Block: ");
        const size_t chars = std::min<size_t>(blockName[0] >= 2 ? blockName[0] - 2 : 0, blockName.size() - 1);
        const std::string_view name(reinterpret_cast<const char*>(blockName.data() + 1), chars);
        drawStatusText(screen, NAME_FIELD.col + 7, name, ScreenColour::Red);
        return;
    }
    // Padded to the field, so a shorter name covers a longer one shown before.
    std::string shown(nameFieldTail(fileName, size_t(NAME_FIELD.width)));
    shown.resize(size_t(NAME_FIELD.width), ' ');
    showStatusField(screen, NAME_FIELD, shown);
}

std::string_view nameFieldTail(std::string_view path, size_t width) {
    if (path.size() <= width) return path;
    // The longest tail after a directory separator that fits; a file name alone too long for
    // the field shows its last characters.
    size_t from = path.size() - width;
    const size_t slash = path.find('/', from > 0 ? from - 1 : 0);
    if (slash != std::string_view::npos && slash + 1 < path.size()) from = slash + 1;
    return path.substr(from);
}

void drawHiddenKindsField(screen::Screen& screen, uint8_t hiddenKinds, uint8_t unnamedBlocksOff) {
    showStatusField(screen, HIDDEN_KINDS_FIELD, "Off:    ");
    int col = HIDDEN_KINDS_FIELD.col + 4;
    constexpr std::array<char, 3> LETTERS = {'T', 'H', 'D'};
    for (size_t bit = 0; bit < LETTERS.size(); ++bit)
        if (hiddenKinds & (1u << bit))
            drawCell(screen, col++, STATUS_ROW, LETTERS[bit], ScreenColour::Black, ScreenColour::LightGrey);
    if (unnamedBlocksOff) drawCell(screen, col, STATUS_ROW, 'U', ScreenColour::Red, ScreenColour::LightGrey);
}

void drawColourLegend(screen::Screen& screen, render::ColourMode mode, uint8_t background) {
    const render::ModeLegend legend = render::colourModeFacts(mode).legend;
    if (legend == render::ModeLegend::EntityKinds) {
        for (int kind = 1; kind <= LEGEND_KINDS; ++kind)
            screen::drawTextAt(screen, LEGEND_X, int16_t(LEGEND_Y + LEGEND_LINE_PX * (kind - 1)),
                               dwg::KIND_DISPLAY_NAMES[size_t(kind)],
                               colourWord(render::sequenceColour(kind), background));
    } else if (legend == render::ModeLegend::NestingLevels) {
        screen::drawTextAt(screen, LEGEND_X, LEGEND_Y, "Nesting Level:", colourWord(ScreenColour::White, background));
        for (int i = 0; i < 6; ++i) {
            const char level[2] = {' ', char('1' + i)};
            screen::drawTextAt(screen, int16_t(LEVELS_X + LEVEL_STEP_PX * i), LEGEND_Y, {level, 2},
                               colourWord(render::sequenceColour(i + 1), background));
        }
    }
}

void drawPresetIndicator(screen::Screen& screen, uint8_t preset, uint8_t background) {
    if (preset < 1 || preset > TRIPODS.size()) return;
    const Tripod& tripod = TRIPODS[preset - 1];
    for (const TripodCell& piece : *tripod.pieces)
        drawCell(screen, piece.col, piece.row, char(piece.code), ScreenColour::Green, background);
    drawCell(screen, tripod.upper.col, tripod.upper.row, char(tripod.upper.code), ScreenColour::Green, background);
    drawCell(screen, tripod.lower.col, tripod.lower.row, char(tripod.lower.code), ScreenColour::Green, background);
}

}  // namespace lum::ui
