// The pages of a block catalogue: the named blocks of a drawing and the title of each page.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/colour_table.h"
#include "export/list_placement.h"
#include "render/render_view.h"

namespace lum::exporting {

// A block page's title band above its picture.
inline constexpr double TITLE_BAND_MM = 12.0;

struct NamedBlock {
    std::string name;
    int64_t listOffset;
};

// The blocks a catalogue shows: named (not "*..."), with a list of their own.
std::vector<NamedBlock> namedBlocks(const render::RenderView& view);

// A block page's title: the block's name in the band above its picture, in the vector font
// the drawing's own texts fall back to (no system fonts needed).
void drawTitle(cairo_t* target, const ListPlacement& p, std::string_view name, const Rgb& ink,
               std::span<const uint8_t> vectorFont);

}  // namespace lum::exporting
