// The status line on text row 38 (framed fields: 2D/3D, space filter, colour mode, block or file
// name, hidden kinds, and the load counter), the busy indicator and action prompts on row 0,
// and the indicators drawn over the drawing area (colour legend, found count, preset tripod).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "render/colour_mode.h"
#include "render/space_filter.h"
#include "screen/screen.h"

namespace lum::ui {

struct Ui;

inline constexpr uint8_t STATUS_ROW = 38;

// Busy indicator states.
inline constexpr uint8_t BUSY = 0;
inline constexpr uint8_t READY = 1;
inline constexpr uint8_t BUSY_REDRAW = 3;  // draw the stored state again

// Status fields: text column and width in characters.
struct StatusField {
    int col = 0;
    int width = 0;
};
inline constexpr StatusField DIMENSION_FIELD{3, 3};
inline constexpr StatusField SPACE_FIELD{7, 10};
inline constexpr StatusField COLOUR_MODE_FIELD{18, 25};
inline constexpr StatusField NAME_FIELD{44, 25};
inline constexpr StatusField LOAD_PATH_FIELD{13, 12};
inline constexpr StatusField LOAD_STAGE_FIELD{27, 27};
inline constexpr StatusField PROGRESS_FIELD{56, 6};
inline constexpr StatusField HIDDEN_KINDS_FIELD{70, 8};
inline constexpr StatusField LOAD_ERROR_FIELD{15, 50};
inline constexpr StatusField HINT_FIELD{5, 70};

// text at (col, 38), black on light grey, at its full length (not cleared, not cut at the
// field: callers pad), then a sunken frame around the field. An empty text draws only the frame.
void showStatusField(screen::Screen& screen, int col, int width, std::string_view text);
inline void showStatusField(screen::Screen& screen, StatusField field, std::string_view text) {
    showStatusField(screen, field.col, field.width, text);
}

// n in "%5d" at (56, 38), blue on light grey, without a frame.
void showProgressCount(screen::Screen& screen, int32_t n);

// What row 0 shows while a command waits for the user: the menu bar or one action's prompt.
enum class ActionPrompt : uint8_t {
    MenuBar = 0,
    PanFirstPoint = 1,
    PanSecondPoint = 2,
    ZoomFirstPoint = 3,
    ZoomSecondPoint = 4,
    InfoByPick = 5,
    OpenFile = 6,
    OpenFile2D = 7,
    RecentFiles = 8,
    ShowBlock = 9,
    ShowOnlyBlock = 10,
    ShowLayer = 11,
    ChooseMView = 15,
};

// MenuBar: the menu bar; otherwise the action's prompt centred on row 0 over a blank bar.
void showActionText(Ui& ui, ActionPrompt action);
// A message of the running action in place of its prompt: centred on row 0 over a blank bar,
// its end kept when it is longer than the row.
void showActionMessage(Ui& ui, std::string_view text);
// The prompt of an action (empty for the menu bar and for values without a prompt).
std::string_view actionText(ActionPrompt action);

// BUSY or READY stores the state; BUSY_REDRAW keeps it. Draws " (BUSY)" red or "(READY)" blue
// at column 73 of row 0.
void showBusyState(Ui& ui, uint8_t state);

void drawDimensionField(screen::Screen& screen, uint8_t is3D);
void drawSpaceField(screen::Screen& screen, render::SpaceFilter spaceFilter);
// packed = colourCounter * 65536 + background colour. selectedName is the name of the block or
// layer the mode selects (the view's selectedIndex), as the display list holds it.
void drawColourModeField(screen::Screen& screen, render::ColourMode mode, uint8_t swap, uint32_t packed,
                         std::string_view selectedName);
// "%u - %s Found " with the count from the high word of packed, at pixel (32, 8) of the
// drawing area, red on the background colour of the low byte.
void drawFoundCount(screen::Screen& screen, std::string_view text, uint32_t packed);
// blockName is length-prefixed (L = characters + 2, L = 0 empty).
void drawNameField(screen::Screen& screen, std::span<const uint8_t> blockName, std::string_view fileName);
// What the name field shows of a host path: all of it when it fits width characters, else its
// tail: the file name and as many of the last directories as fit.
std::string_view nameFieldTail(std::string_view path, size_t width);
void drawHiddenKindsField(screen::Screen& screen, uint8_t hiddenKinds, uint8_t unnamedBlocksOff);
void drawColourLegend(screen::Screen& screen, render::ColourMode mode, uint8_t background);
void drawPresetIndicator(screen::Screen& screen, uint8_t preset, uint8_t background);

// The status-line text of a colour mode (empty for modes without one).
std::string_view colourModeText(render::ColourMode mode, uint8_t swap);

}  // namespace lum::ui
