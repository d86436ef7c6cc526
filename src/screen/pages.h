// The two pages of the animation layout cleared together.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace lum::screen {

inline constexpr int PAGE_CLEAR_PASSES = 5;

// The colour becomes colour; then page 0 and page PAGE_BYTES are filled with it, five passes
// in a row.
void clearBothPages(Screen& screen, uint16_t colour);

}  // namespace lum::screen
