// The viewer's own font files, lum.rf / lum1.rf (the two raster faces of the interface, one
// loaded at a time) and lum.vf (the stroke font for texts without an SHX font), found beside the
// program file. Each file is 4 header bytes, never interpreted, then the font data up to its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lum::platform {
class Dos;
}
namespace lum::screen {
struct Screen;
}

namespace lum::ui {

inline constexpr int64_t FONT_HEADER_SIZE = 4;
inline constexpr uint8_t RASTER_FONT_NONE = 99;        // matches neither face: the first load reads
inline constexpr size_t RASTER_FONT_BYTES = 224 * 12;  // 224 glyphs of 12 pixel rows
inline constexpr uint32_t VECTOR_FONT_GLYPHS = 99;     // glyphs of lum.vf, codes 32 to 130

// One per run, owned by the viewer and passed by reference.
struct FontFiles {
    // Raster glyphs of the face now loaded (224 glyphs of 12 bytes in the delivered files). The
    // buffer is sized by the first file loaded and reused by every later load: a larger file
    // fills it and the rest is not read.
    std::vector<uint8_t> rasterFont;
    bool rasterFontAllocated = false;
    uint8_t rasterFontChoice = RASTER_FONT_NONE;  // 0 lum.rf, 1 lum1.rf
    // The lum.vf data after its header; empty until loadVectorFont.
    std::vector<uint8_t> vectorFont;
};

// Replaces everything after the last '/' of path with name (all of path when it has none). path
// is dataFilePath, shared by every data file of the viewer; it keeps the last name written.
void setDataFileName(std::string& path, std::string_view name);

// True when the lum.vf data (after its header) hold a whole offset table whose glyphs follow
// one another inside the data.
bool vectorFontLayoutHolds(std::span<const uint8_t> data);

// With a null path: returns rasterFontChoice and does nothing else. If choice is the face already
// loaded: returns 0. Otherwise loads lum1.rf (choice != 0) or lum.rf (0) from beside *path, makes
// it the screen's font (which tells the back end) and returns 1. A file that cannot be opened
// ends the run: throws platform::FatalExit{1, "File <path> not found"}; one shorter than its
// 224 glyphs throws platform::FatalExit{1, "File <path> is damaged"}.
uint8_t loadRasterFont(FontFiles& fonts, screen::Screen& screen, std::string* path, uint8_t choice);

// Loads lum.vf from beside path into fonts.vectorFont; a missing file ends the run as above, and
// so does one whose offset table does not hold ("is damaged").
void loadVectorFont(FontFiles& fonts, platform::Dos& dos, std::string& path);

// At exit, before text mode: releases both fonts.
void releaseFonts(FontFiles& fonts, screen::Screen& screen);

}  // namespace lum::ui
