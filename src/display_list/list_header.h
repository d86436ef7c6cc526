// The 98-byte header of the display-list file (little-endian, no padding): table counts, the
// directory's offset and sizes, the drawing's extents, 24 reserved bytes, the MView layer groups
// and the layer flags. encodeListHeader/decodeListHeader are its one definition.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "display_list/list_format.h"
#include "platform/bytes.h"

namespace lum::display_list {

// The most bytes of name records one table may have: the header holds their size in 16 bits
// (unsigned; readers find the records by count, never by these sizes).
inline constexpr size_t MAX_NAME_TABLE_BYTES = 0xFFFF;

// The MView layer groups of the directory (mviewCount groups in mviewWords int16 words): groups
// {n, layer[n]} of the paper-space viewports after the first, at most MVIEW_MAX_GROUPS of them
// with at most MVIEW_MAX_LAYERS layers each, in at most MVIEW_TABLE_WORDS words.
inline constexpr uint32_t MVIEW_TABLE_WORDS = 1024;
inline constexpr uint32_t MVIEW_MAX_GROUPS = 16;
inline constexpr uint32_t MVIEW_MAX_LAYERS = 50;

struct ListHeader {
    int16_t blockCount = 0;
    int16_t layerCount = 0;
    uint16_t blockNamesSize = 0;  // bytes of block-name records in the directory
    uint16_t layerNamesSize = 0;  // bytes of layer-name records in the directory
    int16_t fontCount = 0;
    int32_t directoryOffset = 0;
    std::array<double, 3> extentsMin{};
    std::array<double, 3> extentsMax{};
    std::array<uint8_t, 24> reserved{};
    int32_t mviewTableOffset = 0;  // meaningful when mviewCount > 0
    int32_t layerFlagsOffset = 0;
    int16_t mviewCount = 0;
    int16_t mviewWords = 0;
};

// Header bytes: 0 blockCount, 2 layerCount, 4 blockNamesSize, 6 layerNamesSize, 8 fontCount,
// 10 directoryOffset, 14 extentsMin xyz, 38 extentsMax xyz, 62 reserved, 86 mviewTableOffset,
// 90 layerFlagsOffset, 94 mviewCount, 96 mviewWords.
inline std::array<uint8_t, LIST_HEADER_BYTES> encodeListHeader(const ListHeader& h) {
    std::array<uint8_t, LIST_HEADER_BYTES> b{};
    storeI16(&b[0], h.blockCount);
    storeI16(&b[2], h.layerCount);
    storeU16(&b[4], h.blockNamesSize);
    storeU16(&b[6], h.layerNamesSize);
    storeI16(&b[8], h.fontCount);
    storeI32(&b[10], h.directoryOffset);
    for (int i = 0; i < 3; ++i) {
        storeF64(&b[14 + 8 * i], h.extentsMin[i]);
        storeF64(&b[38 + 8 * i], h.extentsMax[i]);
    }
    std::copy(h.reserved.begin(), h.reserved.end(), b.begin() + 62);
    storeI32(&b[86], h.mviewTableOffset);
    storeI32(&b[90], h.layerFlagsOffset);
    storeI16(&b[94], h.mviewCount);
    storeI16(&b[96], h.mviewWords);
    return b;
}

// Fills h from the first 98 bytes; false (h unchanged) when there are fewer.
inline bool decodeListHeader(std::span<const uint8_t> bytes, ListHeader& h) {
    if (bytes.size() < LIST_HEADER_BYTES) return false;
    const uint8_t* b = bytes.data();
    h.blockCount = loadI16(b + 0);
    h.layerCount = loadI16(b + 2);
    h.blockNamesSize = loadU16(b + 4);
    h.layerNamesSize = loadU16(b + 6);
    h.fontCount = loadI16(b + 8);
    h.directoryOffset = loadI32(b + 10);
    for (int i = 0; i < 3; ++i) {
        h.extentsMin[i] = loadF64(b + 14 + 8 * i);
        h.extentsMax[i] = loadF64(b + 38 + 8 * i);
    }
    std::copy(b + 62, b + 86, h.reserved.begin());
    h.mviewTableOffset = loadI32(b + 86);
    h.layerFlagsOffset = loadI32(b + 90);
    h.mviewCount = loadI16(b + 94);
    h.mviewWords = loadI16(b + 96);
    return true;
}

}  // namespace lum::display_list
