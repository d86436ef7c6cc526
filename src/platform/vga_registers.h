// The VGA's I/O ports and the register indexes and bits behind them, as the card defines them:
// one list for the emulated adapter, the screen driver and the tests.
//
// An indexed register is reached by writing its index to the index port and then its value to
// the data port (index port + 1); a word write to the index port does both at once (index in the
// low byte, value in the high byte).
#pragma once

#include <cstdint>

namespace lum::platform::vga {

// Ports
inline constexpr uint16_t ATTRIBUTE_PORT = 0x3C0;       // index/data flip-flop (reset by reading STATUS1_PORT)
inline constexpr uint16_t ATTRIBUTE_READ_PORT = 0x3C1;  // data of the indexed attribute register
inline constexpr uint16_t SEQUENCER_PORT = 0x3C4;       // index; data at 0x3C5
inline constexpr uint16_t SEQUENCER_DATA_PORT = 0x3C5;
inline constexpr uint16_t GRAPHICS_PORT = 0x3CE;  // graphics controller index; data at 0x3CF
inline constexpr uint16_t GRAPHICS_DATA_PORT = 0x3CF;
inline constexpr uint16_t CRTC_PORT = 0x3D4;  // CRT controller index; data at 0x3D5
inline constexpr uint16_t CRTC_DATA_PORT = 0x3D5;
inline constexpr uint16_t STATUS1_PORT = 0x3DA;  // input status 1

// Input status 1 bits
inline constexpr uint8_t STATUS_DISPLAY_OFF = 0x01;
inline constexpr uint8_t STATUS_RETRACE = 0x08;  // vertical retrace in progress

// Graphics controller register indexes
inline constexpr uint8_t GC_SET_RESET = 0;
inline constexpr uint8_t GC_ENABLE_SET_RESET = 1;
inline constexpr uint8_t GC_COLOUR_COMPARE = 2;
inline constexpr uint8_t GC_DATA_ROTATE = 3;  // rotate count in bits 0-2, function select in bits 3-4
inline constexpr uint8_t GC_READ_MAP = 4;
inline constexpr uint8_t GC_MODE = 5;  // write mode in bits 0-1, read mode in bit 3
inline constexpr uint8_t GC_MISCELLANEOUS = 6;
inline constexpr uint8_t GC_COLOUR_DONT_CARE = 7;
inline constexpr uint8_t GC_BIT_MASK = 8;
inline constexpr uint8_t GC_REGISTER_COUNT = 9;

// Function select values of GC_DATA_ROTATE (bits 3-4)
inline constexpr uint8_t FUNCTION_REPLACE = 0x00;
inline constexpr uint8_t FUNCTION_AND = 0x08;
inline constexpr uint8_t FUNCTION_OR = 0x10;
inline constexpr uint8_t FUNCTION_XOR = 0x18;

// Sequencer register indexes
inline constexpr uint8_t SEQ_RESET = 0;
inline constexpr uint8_t SEQ_CLOCKING_MODE = 1;
inline constexpr uint8_t SEQ_MAP_MASK = 2;  // planes a write reaches, one bit each
inline constexpr uint8_t SEQ_REGISTER_COUNT = 5;

// CRT controller register indexes
inline constexpr uint8_t CRTC_HDISPLAY_END = 0x01;
inline constexpr uint8_t CRTC_OVERFLOW = 0x07;
inline constexpr uint8_t CRTC_START_HIGH = 0x0C;
inline constexpr uint8_t CRTC_START_LOW = 0x0D;
inline constexpr uint8_t CRTC_VRETRACE_END = 0x11;
inline constexpr uint8_t CRTC_VDISPLAY_END = 0x12;
inline constexpr uint8_t CRTC_OFFSET = 0x13;  // words per row
inline constexpr uint8_t CRTC_REGISTER_COUNT = 25;
inline constexpr uint8_t CRTC_PROTECT = 0x80;           // bit 7 of CRTC_VRETRACE_END: registers 0-7 read-only
inline constexpr uint8_t OVERFLOW_LINE_COMPARE = 0x10;  // bit 4 of CRTC_OVERFLOW stays writable

// Attribute controller register indexes (0-15 are the palette)
inline constexpr uint8_t ATTR_OVERSCAN = 0x11;

}  // namespace lum::platform::vga
