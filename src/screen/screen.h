// The screen-and-input state of one run: the display driver's state words, the clip rectangle
// and pick state of the line routines (the vertex stride is an argument of each call), the raster
// font, the input record and the hook through which the cursor tracker asks the menu engine for
// its hit test.
//
// One Screen is created per run (after the Machine) and passed by reference to every routine of
// src/screen. Nothing here is global.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/machine.h"

namespace lum::screen {

// ---- Display driver --------------------------------------------------------------------------

enum ScreenLayout : uint16_t {
    LAYOUT_NORMAL = 0,     // 640x480, 80-byte rows, menu bar above the drawing area
    LAYOUT_ANIMATION = 1,  // 592x442, 74-byte rows, two pages at byte offsets 0 and 32768
};

enum RasterOp : uint16_t {
    OP_REPLACE = 0,
    OP_AND = 1,
    OP_OR = 2,
    OP_XOR = 3,
};

// The 16 screen colour indexes, named by what PALETTE makes them show. 1-7 are the first seven
// drawing colour numbers; the user interface uses black, white, the two greys, red, yellow and
// dark red.
enum ScreenColour : uint8_t {
    Black = 0,       // (0, 0, 0)
    Red = 1,         // (255, 0, 0)
    Yellow = 2,      // (255, 255, 0)
    Green = 3,       // (0, 255, 0)
    Cyan = 4,        // (0, 255, 255)
    Blue = 5,        // (0, 85, 255)
    Magenta = 6,     // (255, 85, 255)
    White = 7,       // (255, 255, 255)
    LightGrey = 8,   // (170, 170, 170)
    DarkRed = 9,     // (170, 0, 0)
    Brown = 10,      // (170, 85, 0)
    GreyGreen = 11,  // (85, 170, 85)
    DarkCyan = 12,   // (0, 170, 170)
    SlateBlue = 13,  // (85, 85, 170)
    Rose = 14,       // (255, 0, 170)
    DarkGrey = 15,   // (85, 85, 85)
};

// Attribute-controller palette registers 0-15 and the overscan register, as 6-bit EGA colours
// (bit 0 blue, 1 green, 2 red at 2/3 intensity; bits 3, 4, 5 the same at 1/3).
inline constexpr std::array<uint8_t, 17> PALETTE = {
    0x00, 0x24, 0x36, 0x12, 0x1B, 0x19, 0x3D, 0x3F, 0x07, 0x04, 0x14, 0x2A, 0x03, 0x31, 0x25, 0x38,
    0x07,  // overscan: light grey border
};

// CRT controller registers that differ between the two layouts, and how much smaller each one
// is in the animation layout (8-bit subtraction).
inline constexpr std::array<uint8_t, 7> CRTC_INDEXES = {0x01, 0x02, 0x04, 0x10, 0x12, 0x15, 0x13};
inline constexpr std::array<uint8_t, 7> CRTC_DELTAS = {6, 6, 3, 0x18, 0x26, 0x26, 3};

inline constexpr uint16_t PAGE_BYTES = 32768;       // one page of the animation layout, rounded up
inline constexpr uint16_t SAVE_AREA_BASE = 38400;   // first plane byte after the 640x480 page
inline constexpr uint16_t SAVE_AREA_BYTES = 27136;  // off-screen bytes per plane up to 64 KiB

struct ScreenState {
    uint16_t bytesPerRow = 80;
    uint16_t drawPageBase = 0;
    uint16_t drawAreaTop = 12;
    uint16_t saveStackTop = 0;
    uint8_t currentColour = 0;
    uint16_t textRegenLength = 0;
    std::array<uint8_t, 7> crtcNormal{};
    std::array<uint8_t, 7> crtcAnimation{};
};

// ---- Lines, fills and saved areas ------------------------------------------------------------

struct LineSegment {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Drawing-area coordinates, all edges inclusive (see drawPolylineClipped for the exact rules).
struct ClipRect {
    int16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

enum HitTestState : uint8_t {
    HIT_OFF = 0,    // draw normally
    HIT_ARMED = 1,  // draw nothing, test whether a segment reaches clipRect
    HIT_FOUND = 2,  // a segment of the last chain reached clipRect
};

// The text-cell rectangle every pop-up box begins with. Bit 7 of height is not part of it.
struct BoxRecord {
    int8_t col = 0;
    uint8_t row = 0;
    int8_t width = 0;
    uint8_t height = 0;
};

// ---- Raster-font text ------------------------------------------------------------------------

inline constexpr int GLYPH_HEIGHT = 12;
inline constexpr int RASTER_FONT_GLYPHS = 224;

struct TextPlace {
    int8_t col = 0;
    uint8_t row = 0;
    uint8_t background = 0;
    uint8_t foreground = 0;
};

// ---- Mouse and keyboard ----------------------------------------------------------------------

struct InputState {
    uint8_t keyAscii = 0;    // low byte of the BIOS key word
    uint8_t keyScan = 0;     // high byte of the BIOS key word
    uint8_t buttons = 0;     // platform::MouseButton bits
    uint8_t shiftFlags = 0;  // BIOS shift-state byte
    int16_t cursorX = platform::INITIAL_CURSOR_X;
    int16_t cursorY = platform::INITIAL_CURSOR_Y;
    int16_t motionX = 0;
    int16_t motionY = 0;
    uint8_t cursorCol = 0;
    uint8_t cursorRow = 0;
    // Driver flags.
    uint8_t mousePresent = 0;  // low byte of the reset result
    uint8_t lastButtons = 0;   // button bits of the previous poll

    uint16_t keyWord() const { return uint16_t(keyAscii | (keyScan << 8)); }
    void setKeyWord(uint16_t word) {
        keyAscii = uint8_t(word);
        keyScan = uint8_t(word >> 8);
    }
};

struct Screen;

// The menu engine's open-box hit test, run by trackCursor after each input event when asked
// for. Installed by the ui; null means no box is open to test.
using CursorHitTest = void (*)(Screen& screen, void* context);

// One of the three XOR cursor figures, drawn at (x, y) in drawing-area pixels.
using CursorShape = void (*)(Screen& screen, int16_t x, int16_t y);

// ---- The per-run state -----------------------------------------------------------------------

struct Screen {
    explicit Screen(platform::Machine& machine_) : machine(machine_), vga(machine_.vga) {}
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    platform::Machine& machine;
    platform::Vga& vga;

    ScreenState state;
    ClipRect clipRect;
    HitTestState hitTestState = HIT_OFF;

    // Save stack bookkeeping beyond the used byte count: saves refused because they did not fit
    // (or lay off the page). Their restores are refused in turn, so the stack stays balanced.
    uint16_t refusedSaves = 0;

    // 224 glyphs x 12 bytes, owned by the font loader; empty until a font is set.
    std::span<const uint8_t> rasterFont;

    InputState input;

    CursorHitTest cursorHitTest = nullptr;
    void* cursorHitTestContext = nullptr;
};

}  // namespace lum::screen
