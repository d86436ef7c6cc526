// SHX shape fonts held in memory for the text styles of a drawing.
//
// An SHX file is "AutoCAD-86 shapes 1.0" (or 1.1) and a few header bytes, a uint16 shape count N
// at offset 28, an index of N entries {uint16 shape number; uint16 definition length} from offset
// 30, then the N definitions back to back in index order. A definition is a NUL-terminated name
// and its shape bytes; the first one (the font's description) ends with the four bytes
// above, below, modes, 0.
//
// The font is kept as the whole file image plus one 0 byte, rewritten so that the shape
// interpreter reaches any shape with one indexed load:
//   0      the style's font name, upper-cased, NUL-terminated, when it has at most 9 characters
//   10     float32 `above`, the cap height in shape units (the description's fourth-last byte)
//   28     uint16 N, unchanged
//   32+4k  k = 1..N-1: the offset from the image start of the first shape byte of
//          definition k (after its name) in place of the definition's length
// The full name is also kept beside the image, so styles naming the same long name share a font.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dwg/loader.h"
#include "platform/bytes.h"

namespace lum::platform {
class Dos;
}

namespace lum::dwg {

inline constexpr size_t SHX_STORED_NAME_BYTES = 10;  // name and NUL at offset 0
inline constexpr size_t SHX_ABOVE_OFFSET = 10;
inline constexpr size_t SHX_COUNT_OFFSET = 28;
inline constexpr size_t SHX_INDEX_OFFSET = 30;
inline constexpr size_t SHX_INDEX_ENTRY_BYTES = 4;
// Offsets in the rewritten index are 16-bit: larger files are refused.
inline constexpr size_t SHX_MAX_FILE_BYTES = 65534;
// The style's font-name field handed to loadShxFont; the name ends within its first 64 bytes.
inline constexpr size_t STYLE_FONT_FIELD_BYTES = 128;
inline constexpr size_t STYLE_FONT_NAME_CHARS = 64;

struct ShxFont {
    std::vector<uint8_t> image;  // file bytes, one 0 byte, index rewritten
    std::string name;            // the style's font name, upper-cased

    uint16_t shapeCount() const { return loadU16(image.data() + SHX_COUNT_OFFSET); }
    float above() const { return loadF32(image.data() + SHX_ABOVE_OFFSET); }
    // Shape number of index entry k, 0 <= k < N.
    uint16_t shapeNumber(uint32_t k) const {
        return loadU16(image.data() + SHX_INDEX_OFFSET + SHX_INDEX_ENTRY_BYTES * k);
    }
    // Image offset of the first shape byte of definition k, 1 <= k < N.
    uint16_t shapeBytesOffset(uint32_t k) const {
        return loadU16(image.data() + SHX_INDEX_OFFSET + 2 + SHX_INDEX_ENTRY_BYTES * k);
    }
};

// The font for a file image, or null when the bytes are not a shape file: no "AutoCAD-86 shapes
// 1.0"/"1.1" identification, no shapes, an index or definitions reaching past the end, a
// description shorter than its four closing bytes, or a file too large for 16-bit offsets.
// upperName is stored as the font's name.
std::unique_ptr<ShxFont> makeShxFont(std::span<const uint8_t> fileBytes, std::string_view upperName);

// Loads the font of style s into fontTable[s]: nameField is the style's font-name field (the
// name ends at a NUL within its first 64 bytes; it is upper-cased), directory the SHX font
// directory (used unchanged: it normally ends with a separator). A style naming the font of an
// earlier style gets that style's font. The file name is found case-insensitively, as DOS
// would. Sets the entry to null when the file cannot be read or is refused by makeShxFont.
void loadShxFont(std::span<const uint8_t> nameField, int s, std::string_view directory, std::span<ShxFont*> fontTable,
                 platform::Dos& dos);

// Frees every distinct font of the table once and sets all entries to null.
void releaseFontTable(std::span<ShxFont*> fontTable);

// The loader's font hooks calling loadShxFont and releaseFontTable with this Dos.
FontHooks shxFontHooks(platform::Dos& dos);

// The SHX font directory used when there are no settings yet: "fonts" beside the program file,
// with its trailing separator.
std::string defaultFontDirectory(std::string_view programPath);

}  // namespace lum::dwg
