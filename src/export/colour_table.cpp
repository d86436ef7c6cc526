/*
 * Turns a colour number into RGB by arithmetic where it can. Fixed tables answer the ten lowest
 * numbers and the greys at the top, and everything between is computed from hue, value and
 * saturation. Screen indices go through the viewer's palette instead.
 */
#include "export/colour_table.h"

#include <algorithm>
#include <cmath>

#include "platform/vga.h"
#include "screen/screen.h"

namespace lum::exporting {
namespace {

constexpr std::array<Rgb, 10> FIRST_COLOURS = {{{0, 0, 0},
                                                {255, 0, 0},
                                                {255, 255, 0},
                                                {0, 255, 0},
                                                {0, 255, 255},
                                                {0, 0, 255},
                                                {255, 0, 255},
                                                {0, 0, 0},
                                                {128, 128, 128},
                                                {192, 192, 192}}};
constexpr std::array<uint8_t, 6> GREYS = {51, 80, 105, 130, 190, 255};
// The value of shades 0-1, 2-3, ... 8-9 of a hue.
constexpr std::array<double, 5> SHADE_VALUES = {255, 165, 127, 76, 38};

// Fully saturated hue at `degrees` (0 red, 120 green, 240 blue), components 0..1.
std::array<double, 3> hueComponents(double degrees) {
    auto ramp = [degrees](double centre) {
        // Distance in degrees round the circle from the ramp's centre, 0 to 180; the 540 keeps
        // fmod's argument positive, as fmod takes the sign of its dividend.
        double d = std::fabs(std::fmod(degrees - centre + 540.0, 360.0) - 180.0);
        return std::clamp(2.0 - d / 60.0, 0.0, 1.0);
    };
    return {ramp(0), ramp(120), ramp(240)};
}

}  // namespace

Rgb indexColour(uint8_t number) {
    if (number < 10) return FIRST_COLOURS[number];
    if (number >= 250) {
        const uint8_t g = GREYS[number - 250];
        return {g, g, g};
    }
    const int hue = number / 10 - 1, shade = number % 10;
    const double value = SHADE_VALUES[size_t(shade / 2)];
    const bool half = shade % 2 == 1;
    // Number 33 is hue 2 at 30 degrees, components 1, 0.5, 0; shade 3 gives value 165 and half
    // saturation, so the result is 165, 123, 82.
    const std::array<double, 3> c = hueComponents(hue * 15.0);
    auto level = [&](double component) {
        const double f = half ? 0.5 + 0.5 * component : component;
        return uint8_t(std::floor(value * f));
    };
    return {level(c[0]), level(c[1]), level(c[2])};
}

Rgb screenColour(uint8_t index) {
    // The mask repeats the 16 colours, so a caller may fill a 256-entry table.
    const platform::Rgb rgb = platform::egaColourToRgb(screen::PALETTE[index & 15]);
    return {rgb.r, rgb.g, rgb.b};
}

}  // namespace lum::exporting
