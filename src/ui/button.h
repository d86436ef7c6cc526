// Push buttons: a text on one text row in a bevel frame, raised or sunken.
#pragma once

#include <string_view>

#include "screen/screen.h"

namespace lum::ui {

enum ButtonStyle : int {
    BUTTON_RAISED = 0,         // light grey face, raised frame
    BUTTON_SUNKEN_DARK = 1,    // dark grey face, sunken frame
    BUTTON_SUNKEN = 2,         // light grey face, sunken frame
    BUTTON_SUNKEN_RAISED = 3,  // the sunken frame, then the raised one over it: a black line stays
                               // visible one pixel inside the top and left edges
};

inline constexpr int BUTTON_TEXT_COLOUR = screen::ScreenColour::Red;
inline constexpr int BUTTON_FACE_DARK = screen::ScreenColour::DarkGrey;    // style 1
inline constexpr int BUTTON_FACE_LIGHT = screen::ScreenColour::LightGrey;  // every other style

// Draws text at text cell (col, row) in red on the style's face colour and frames the pixel
// rectangle (8 col - 3, 12 row - 12)-(8 (col + text length) + 1, 12 row + 4), drawing-area
// coordinates. A style outside 0-3 draws the text without a frame. Cells off the screen are
// left out.
void drawButton(screen::Screen& screen, int col, int row, std::string_view text, int style);

}  // namespace lum::ui
