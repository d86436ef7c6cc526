// What the renderer reads of a view (and the little it writes: extents, target, scale, pan
// mode): the list file's header, the drawing's tables, the camera and the display switches.
// A plain, trivially copyable record made of those parts; the viewer's record adds its own
// interface state on top.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "display_list/list_header.h"
#include "dwg/drawing_tables.h"
#include "render/colour_mode.h"
#include "render/space_filter.h"

namespace lum::render {

// Rectangle as x0, y0, width, height (tileRect) or xmin, ymin, xmax, ymax (viewClip).
using Rect16 = std::array<int16_t, 4>;

struct Camera {
    std::array<float, 3> target{};
    float scale = 0.0f;
    float elevationAngle = 0.0f;
    float azimuthAngle = 0.0f;
    uint8_t viewPreset = 0;
    Rect16 tileRect{};
    Rect16 viewClip{};
};

struct DisplaySwitches {
    int16_t selectedIndex = 0;  // block or layer the selecting colour modes pick out
    uint8_t panMode = 0;
    SpaceFilter spaceFilter{};
    uint8_t is3D = 0;
    ColourMode colourMode = ColourMode::Natural;
    uint8_t hiddenKinds = 0;
    uint8_t unnamedBlocksOff = 0;
};

struct RenderView : display_list::ListHeader, dwg::DrawingTables, Camera, DisplaySwitches {
    display_list::ListHeader& header() { return *this; }
    dwg::DrawingTables& tables() { return *this; }
};
static_assert(std::is_trivially_copyable_v<RenderView>);

}  // namespace lum::render
