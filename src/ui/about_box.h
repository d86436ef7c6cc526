// The about box: 25 lines of 50 characters over the picture until the user reacts.
#pragma once

#include <array>
#include <string_view>

namespace lum::ui {

struct Ui;

inline constexpr int ABOUT_LINES = 25;
inline constexpr int ABOUT_COLUMNS = 50;

// The text of the box, one entry per line (at most 50 characters each).
extern const std::array<std::string_view, ABOUT_LINES> ABOUT_TEXT;

// Waits until no button is held, shows the box at text cell (14, 8), waits for a button, a key
// or the cursor on the menu bar, restores the screen behind it, and then empties the keyboard
// buffer and clears the buttons and the key read, so the reaction starts no command.
void showAboutBox(Ui& ui);

}  // namespace lum::ui
