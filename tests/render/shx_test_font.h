// A small SHX font for the interpreter's tests, compiled by our own shape compiler.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dwg/shx_font.h"
#include "shxc/shape_source.h"

namespace lum::render::testing {

// A font whose shapes 32, 33, ... have the given shape bytes (the closing 0 included),
// after the description and a line-feed shape.
inline std::unique_ptr<dwg::ShxFont> shxFontOf(const std::vector<std::vector<uint8_t>>& specs, int above = 6) {
    shxc::ShapeFont source;
    source.above = above;
    source.shapes.push_back({10, "", {2, 8, 0, 246, 0}});
    for (size_t i = 0; i < specs.size(); ++i) source.shapes.push_back({uint16_t(32 + i), "", specs[i]});
    return dwg::makeShxFont(shxc::writeShx(source), "TEST");
}

}  // namespace lum::render::testing
