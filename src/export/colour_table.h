// The RGB of a colour number: the 256-entry colour index, or the viewer's 16 screen colours.
#pragma once

#include <array>
#include <cstdint>

namespace lum::exporting {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Colour numbers 1-9 fixed, 10-249 24 hues of ten shades each (five values, each full and half
// saturated), 250-255 greys. 0 and 7 are the ink the caller chooses; here black.
Rgb indexColour(uint8_t number);

// A screen colour index (0-15) as the viewer's palette shows it.
Rgb screenColour(uint8_t index);

// What an export draws colour number n (as the renderer hands it) with, n = 0..255.
using ColourTable = std::array<Rgb, 256>;

}  // namespace lum::exporting
