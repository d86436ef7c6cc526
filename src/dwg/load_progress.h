// What the loader shows on the status strip while a drawing loads, and the messages of a failed
// load. The strip itself is drawn by the user interface, which implements LoadProgress.
#pragma once

#include <cstdint>
#include <string_view>

#include "dwg/load_result.h"

namespace lum::dwg {

// Fields of the status line as (text column, width in characters).
struct StatusField {
    int16_t column = 0;
    int16_t width = 0;
};
inline constexpr StatusField FIELD_PATH = {13, 12};
inline constexpr StatusField FIELD_STAGE = {27, 27};
inline constexpr StatusField FIELD_COUNTER = {56, 6};
inline constexpr StatusField FIELD_ERROR = {15, 50};
// A message that names a place and a reason takes the strip's whole width.
inline constexpr StatusField FIELD_ERROR_TEXT = {1, 78};

inline constexpr std::string_view STAGE_ENTITIES = "    Reading Entities";
inline constexpr std::string_view STAGE_BLOCKS = "    Reading Blocks  ";
inline constexpr std::string_view STAGE_OPTIMIZING = "    Optimizing      ";
inline constexpr std::string_view COUNTER_CLEAR = " ";

inline constexpr std::string_view MSG_NO_MEMORY = "  ***  Not enough memory for File processing ***";
inline constexpr std::string_view MSG_UNSUPPORTED = "    ***  This DWG format is not supported  ***";
inline constexpr std::string_view MSG_NOT_DWG = "     ***  This DWG is not AutoCAD file  ***";
inline constexpr std::string_view MSG_NO_GRAPHICS = "  ***  This is a File without Graphic Data ***";
inline constexpr std::string_view MSG_OPEN_FAILED = "       ***  Fatal Error opening File  ***";
inline constexpr std::string_view MSG_WRITE_FAILED = "  ***  No room for the display list on disk  ***";
inline constexpr std::string_view MSG_TOO_MANY_NAMES = "   ***  Too many layer or block names  ***";
inline constexpr std::string_view MSG_OTHER_ERROR = "            ***  ERROR *** ";
// LOAD_NO_TEMP_FILE: this, the directory, ": " and the reason.
inline constexpr std::string_view MSG_NO_TEMP_FILE = "Cannot create the temporary file in ";

// Shown once after a drawing the loader found damaged (cut short, a bad entity length, a jump
// chain that does not end) was loaded and drawn: what could be read is shown.
inline constexpr std::string_view MSG_DAMAGED_DRAWING = "   ***  Damaged DWG file, shown in part  ***";

// Console line when the loader's fixed buffers cannot be allocated (the run then ends, status 1).
inline constexpr std::string_view MSG_NO_ROOM_FOR_BUFFERS = "\n Not enought room for buffers";

inline constexpr std::string_view loadErrorMessage(uint8_t code) {
    switch (code) {
        case LOAD_NO_MEMORY: return MSG_NO_MEMORY;
        case LOAD_UNSUPPORTED: return MSG_UNSUPPORTED;
        case LOAD_NOT_DWG: return MSG_NOT_DWG;
        case LOAD_NO_GRAPHICS: return MSG_NO_GRAPHICS;
        case LOAD_OPEN_FAILED: return MSG_OPEN_FAILED;
        case LOAD_WRITE_FAILED: return MSG_WRITE_FAILED;
        case LOAD_TOO_MANY_NAMES: return MSG_TOO_MANY_NAMES;
        default: return MSG_OTHER_ERROR;
    }
}

class LoadProgress {
public:
    virtual ~LoadProgress() = default;
    // Paints the status strip in the background colour.
    virtual void clearStatusStrip() = 0;
    virtual void showStatusField(int16_t column, int16_t width, std::string_view text) = 0;
    // The running number, "%5d", in FIELD_COUNTER.
    virtual void showProgressCount(int32_t n) = 0;
    // Clears the strip and shows loadErrorMessage(code) in FIELD_ERROR.
    virtual void showLoadError(uint8_t code) = 0;
    // Clears the strip and shows text (at most FIELD_ERROR_TEXT.width characters) in FIELD_ERROR_TEXT.
    virtual void showLoadErrorText(std::string_view text) = 0;
};

// Shows nothing (lumdump, benchmarks, tests that do not look at the strip).
class NoLoadProgress final : public LoadProgress {
public:
    void clearStatusStrip() override {}
    void showStatusField(int16_t, int16_t, std::string_view) override {}
    void showProgressCount(int32_t) override {}
    void showLoadError(uint8_t) override {}
    void showLoadErrorText(std::string_view) override {}
};

}  // namespace lum::dwg
