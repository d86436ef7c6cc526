// Two commands that run the renderer in a particular way: the speed test draws the view five
// times and shows how long that took; the marker view marks the first vertex of every
// primitive over the picture already on the screen.
#pragma once

#include <cstdint>
#include <string>

namespace lum::shell {

class Shell;

inline constexpr int SPEED_TEST_DRAWS = 5;
inline constexpr size_t SPEED_TEST_TEXT_CHARS = 64;

// "*** Speed Test Result:%ld ms   Press [Esc] key ***", padded with spaces to 64 characters.
std::string speedTestText(uint32_t elapsedMs);

// Draws five times, shows the result on the status line and waits for Esc (other keys and the
// mouse buttons are ignored).
void speedTest(Shell& shell);

// The marker pass over the picture on the screen; the file position is kept.
void markerView(Shell& shell);

}  // namespace lum::shell
