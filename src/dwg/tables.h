// Reading the LAYER, BLOCK and STYLE tables into the load state.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace lum::dwg {

struct LoadState;

inline constexpr uint32_t STYLE_FONT_READ_BYTES = 128;

// A LAYER, BLOCK or STYLE table whose entries run past the end of the file marks the drawing
// damaged (its missing entries read as zeros: layers off, blocks without definition, no font).
void markTablesPastFileEnd(LoadState& s);
// layerFlags: the layer colour while converting (0 = frozen or off); layerZeroColour.
void readLayerTable(LoadState& s);
// blockOffsets (file offset of each definition, 0 without one) and blockKind.
void readBlockTable(LoadState& s);
// The name records of the directory: one per block (1 for a block without list; anonymous
// blocks get " #index"), one per layer.
std::vector<uint8_t> blockNameRecords(LoadState& s);
std::vector<uint8_t> layerNameRecords(LoadState& s);
// The 128 bytes from the font-name field of style s (NUL-terminated within the first 64).
void readStyleFontName(LoadState& s, int style, std::array<uint8_t, STYLE_FONT_READ_BYTES>& name);

}  // namespace lum::dwg
