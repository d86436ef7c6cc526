// The view record: everything known about the loaded drawing and how it is looked at.
//
// A plain, trivially copyable record: copies are byte copies that share the drawing's tables
// (layer flags, font table, block offsets, MView layer groups, the display-list file). The
// tables belong to the loaded drawing, never to a copy.
//
// The span from blockCount to mviewWords (98 bytes, little-endian, no padding) is also the header
// of the display-list file; encodeListHeader/decodeListHeader are its one definition.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

#include "platform/bytes.h"
#include "render/colour_mode.h"
#include "render/space_filter.h"

namespace lum::platform {
class File;
}
namespace lum::dwg {
struct ShxFont;
}

namespace lum::shell {

inline constexpr int VIEW_FILE_NAME_CHARS = 64;
inline constexpr int VIEW_HEADER_BYTES = 98;

// Rectangle as x0, y0, width, height (tileRect) or xmin, ymin, xmax, ymax (viewClip).
using Rect16 = std::array<int16_t, 4>;

struct DrawingView {
    std::array<char, VIEW_FILE_NAME_CHARS> fileName{};  // NUL-terminated when shorter than 64
    std::array<uint8_t, 64> blockName{};                 // length-prefixed name, L = 0 empty

    // --- display-list file header span (98 bytes on disk) ---
    int16_t blockCount = 0;
    int16_t layerCount = 0;
    int16_t blockNamesSize = 0;
    int16_t layerNamesSize = 0;
    int16_t fontCount = 0;
    int32_t directoryOffset = 0;
    std::array<double, 3> extentsMin{};
    std::array<double, 3> extentsMax{};
    std::array<uint8_t, 24> reserved{};
    int32_t mviewTableOffset = 0;
    int32_t layerFlagsOffset = 0;
    int16_t mviewCount = 0;
    int16_t mviewWords = 0;
    // --- end of the header span ---

    uint8_t* layerFlags = nullptr;            // layerCount bytes: bit 0 set = layer drawn
    dwg::ShxFont** fontTable = nullptr;        // fontCount entries, null = vector font
    std::array<float, 3> target{};
    float scale = 0.0f;
    float elevationAngle = 0.0f;
    float azimuthAngle = 0.0f;
    platform::File* listFile = nullptr;        // null when no drawing is loaded
    int32_t* blockOffsets = nullptr;           // blockCount entries, 0 = no list
    int16_t* mviewFrozenLayers = nullptr;      // 1024 words when mviewCount > 0
    int32_t savedListPos = 0;
    int16_t currentBlock = 0;
    Rect16 tileRect{};
    Rect16 viewClip{};
    int16_t background = 15;
    int16_t selectedIndex = 0;
    uint8_t panMode = 0;
    render::SpaceFilter spaceFilter{};
    uint8_t swapBlackWhite = 0;
    uint8_t is3D = 0;
    render::ColourMode colourMode = render::ColourMode::Natural;
    uint8_t hiddenKinds = 0;
    uint8_t unnamedBlocksOff = 0;
    uint8_t viewPreset = 0;
};
static_assert(std::is_trivially_copyable_v<DrawingView>);

// encodeListHeader: the 98 header bytes of the view (blockCount .. mviewWords).
// decodeListHeader: fills blockCount .. mviewWords from 98 header bytes; false when fewer.
// setViewFileName: fileName = the first 64 characters of path (NUL-terminated when shorter).
inline std::array<uint8_t, VIEW_HEADER_BYTES> encodeListHeader(const DrawingView& view) {
    std::array<uint8_t, VIEW_HEADER_BYTES> b{};
    storeI16(&b[0], view.blockCount);
    storeI16(&b[2], view.layerCount);
    storeI16(&b[4], view.blockNamesSize);
    storeI16(&b[6], view.layerNamesSize);
    storeI16(&b[8], view.fontCount);
    storeI32(&b[10], view.directoryOffset);
    for (int i = 0; i < 3; ++i) {
        storeF64(&b[14 + 8 * i], view.extentsMin[i]);
        storeF64(&b[38 + 8 * i], view.extentsMax[i]);
    }
    std::copy(view.reserved.begin(), view.reserved.end(), b.begin() + 62);
    storeI32(&b[86], view.mviewTableOffset);
    storeI32(&b[90], view.layerFlagsOffset);
    storeI16(&b[94], view.mviewCount);
    storeI16(&b[96], view.mviewWords);
    return b;
}

inline bool decodeListHeader(std::span<const uint8_t> bytes, DrawingView& view) {
    if (bytes.size() < VIEW_HEADER_BYTES) return false;
    const uint8_t* b = bytes.data();
    view.blockCount = loadI16(b + 0);
    view.layerCount = loadI16(b + 2);
    view.blockNamesSize = loadI16(b + 4);
    view.layerNamesSize = loadI16(b + 6);
    view.fontCount = loadI16(b + 8);
    view.directoryOffset = loadI32(b + 10);
    for (int i = 0; i < 3; ++i) {
        view.extentsMin[i] = loadF64(b + 14 + 8 * i);
        view.extentsMax[i] = loadF64(b + 38 + 8 * i);
    }
    std::copy(b + 62, b + 86, view.reserved.begin());
    view.mviewTableOffset = loadI32(b + 86);
    view.layerFlagsOffset = loadI32(b + 90);
    view.mviewCount = loadI16(b + 94);
    view.mviewWords = loadI16(b + 96);
    return true;
}

inline void setViewFileName(DrawingView& view, std::string_view path) {
    view.fileName.fill('\0');
    const size_t n = std::min(path.size(), view.fileName.size());
    std::memcpy(view.fileName.data(), path.data(), n);
}

inline std::string_view viewFileName(const DrawingView& view) {
    const auto end = std::find(view.fileName.begin(), view.fileName.end(), '\0');
    return {view.fileName.data(), size_t(end - view.fileName.begin())};
}

}  // namespace lum::shell
