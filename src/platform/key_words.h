// BIOS key words (scan code set 1 in the high byte, the BIOS's ASCII in the low byte) of the keys
// a PC keyboard has, as INT 16h AH=00h returns them with Shift, Ctrl or Alt held. Both back ends
// use these tables: the SDL window for real keys, the input script for key names and typed text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/backend.h"

namespace lum::platform {

// Shift-state byte bits.
inline constexpr uint8_t SHIFT_RIGHT = 0x01;
inline constexpr uint8_t SHIFT_LEFT = 0x02;
inline constexpr uint8_t SHIFT_CTRL = 0x04;
inline constexpr uint8_t SHIFT_ALT = 0x08;

// Scan codes (set 1, the high byte of a key word) of the keys the viewer names. The function keys
// alone: with Shift, Ctrl or Alt they give other codes (see biosKeyWord).
enum class ScanCode : uint8_t {
    Esc = 0x01,
    Digit1 = 0x02,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Digit0,
    Backspace = 0x0E,
    Tab = 0x0F,
    Q = 0x10,
    W,
    E,
    R,
    T,
    Y,
    U,
    I,
    O,
    P,
    Enter = 0x1C,
    A = 0x1E,
    S,
    D,
    F,
    G,
    H,
    J,
    K,
    L,
    Z = 0x2C,
    X,
    C,
    V,
    B,
    N,
    M,
    Space = 0x39,
    F1 = 0x3B,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    Home = 0x47,
    Up,
    PgUp,
    Left = 0x4B,
    Right = 0x4D,
    End = 0x4F,
    Down,
    PgDn,
    Ins,
    Del,
};

enum class PcKey : uint8_t {
    Esc,
    Enter,
    Space,
    Backspace,
    Tab,
    Up,
    Down,
    Left,
    Right,
    PgUp,
    PgDn,
    Home,
    End,
    Ins,
    Del,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
};

// The key word of key with the shift-state byte shift (Alt before Ctrl before Shift, as the BIOS
// decides); nothing for combinations the BIOS ignores (Ctrl+1, for one).
std::optional<uint16_t> biosKeyWord(PcKey key, uint8_t shift);

// Key names as scripts write them: Esc, Enter, Space, Backspace, Tab, Up, Down, Left, Right,
// PgUp, PgDn, Home, End, Ins, Del, F1-F10, a-z (either case), 0-9.
std::optional<PcKey> pcKeyFromName(std::string_view name);

// The key press that types the printable ASCII character c on a US keyboard: its key word and
// left Shift for upper-case letters and shifted symbols.
std::optional<KeyEvent> keyForCharacter(char c);

}  // namespace lum::platform
