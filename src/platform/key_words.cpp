#include "platform/key_words.h"

#include <array>
#include <cctype>

namespace lum::platform {

namespace {

// Keys other than letters and digits: scan code, ASCII alone and with Shift, and the whole key
// word with Ctrl and with Alt (0: no key word; Alt forms of the grey keys are the enhanced
// keyboard's).
struct KeyRow {
    std::string_view name;
    ScanCode scan;
    uint8_t ascii;
    uint8_t shiftAscii;
    uint16_t ctrlWord;
    uint16_t altWord;
};

constexpr std::array<KeyRow, 15> NAMED_KEYS = {{
    {"Esc", ScanCode::Esc, 0x1B, 0x1B, 0x011B, 0x0100},
    {"Enter", ScanCode::Enter, 0x0D, 0x0D, 0x1C0A, 0x1C00},
    {"Space", ScanCode::Space, 0x20, 0x20, 0x3920, 0x3920},
    {"Backspace", ScanCode::Backspace, 0x08, 0x08, 0x0E7F, 0x0E00},
    {"Tab", ScanCode::Tab, 0x09, 0x00, 0x9400, 0xA500},
    {"Up", ScanCode::Up, 0, 0, 0x8D00, 0x9800},
    {"Down", ScanCode::Down, 0, 0, 0x9100, 0xA000},
    {"Left", ScanCode::Left, 0, 0, 0x7300, 0x9B00},
    {"Right", ScanCode::Right, 0, 0, 0x7400, 0x9D00},
    {"PgUp", ScanCode::PgUp, 0, 0, 0x8400, 0x9900},
    {"PgDn", ScanCode::PgDn, 0, 0, 0x7600, 0xA100},
    {"Home", ScanCode::Home, 0, 0, 0x7700, 0x9700},
    {"End", ScanCode::End, 0, 0, 0x7500, 0x9F00},
    {"Ins", ScanCode::Ins, 0, 0, 0x9200, 0xA200},
    {"Del", ScanCode::Del, 0, 0, 0x9300, 0xA300},
}};

// Scan codes of the letters a-z and of the digits 0-9 on the main block.
constexpr std::array<ScanCode, 26> LETTER_SCANS = {
    ScanCode::A, ScanCode::B, ScanCode::C, ScanCode::D, ScanCode::E, ScanCode::F, ScanCode::G, ScanCode::H, ScanCode::I,
    ScanCode::J, ScanCode::K, ScanCode::L, ScanCode::M, ScanCode::N, ScanCode::O, ScanCode::P, ScanCode::Q, ScanCode::R,
    ScanCode::S, ScanCode::T, ScanCode::U, ScanCode::V, ScanCode::W, ScanCode::X, ScanCode::Y, ScanCode::Z,
};
constexpr std::array<ScanCode, 10> DIGIT_SCANS = {
    ScanCode::Digit0, ScanCode::Digit1, ScanCode::Digit2, ScanCode::Digit3, ScanCode::Digit4,
    ScanCode::Digit5, ScanCode::Digit6, ScanCode::Digit7, ScanCode::Digit8, ScanCode::Digit9,
};
constexpr std::string_view SHIFTED_DIGITS = ")!@#$%^&*(";

// Printable characters other than letters and digits: (unshifted, shifted, scan code).
struct SymbolKey {
    char plain;
    char shifted;
    uint8_t scan;
};
constexpr std::array<SymbolKey, 11> SYMBOL_KEYS = {{
    {'-', '_', 0x0C},
    {'=', '+', 0x0D},
    {'[', '{', 0x1A},
    {']', '}', 0x1B},
    {';', ':', 0x27},
    {'\'', '"', 0x28},
    {'`', '~', 0x29},
    {'\\', '|', 0x2B},
    {',', '<', 0x33},
    {'.', '>', 0x34},
    {'/', '?', 0x35},
}};

constexpr uint16_t word(uint8_t scan, uint8_t ascii) { return uint16_t((scan << 8) | ascii); }
constexpr uint16_t word(ScanCode scan, uint8_t ascii) { return word(uint8_t(scan), ascii); }

std::optional<uint16_t> nonZero(uint16_t w) { return w ? std::optional<uint16_t>(w) : std::nullopt; }

}  // namespace

std::optional<uint16_t> biosKeyWord(PcKey key, uint8_t shift) {
    const int k = int(key);
    const bool alt = shift & SHIFT_ALT, ctrl = shift & SHIFT_CTRL;
    const bool shifted = shift & (SHIFT_LEFT | SHIFT_RIGHT);
    if (key <= PcKey::Del) {
        const KeyRow& row = NAMED_KEYS[size_t(k)];
        if (alt) return nonZero(row.altWord);
        if (ctrl) return nonZero(row.ctrlWord);
        return word(row.scan, shifted ? row.shiftAscii : row.ascii);
    }
    if (key <= PcKey::F10) {
        const int n = k - int(PcKey::F1);
        if (alt) return word(uint8_t(0x68 + n), 0);
        if (ctrl) return word(uint8_t(0x5E + n), 0);
        if (shifted) return word(uint8_t(0x54 + n), 0);
        return word(uint8_t(uint8_t(ScanCode::F1) + n), 0);
    }
    if (key <= PcKey::Z) {
        const int n = k - int(PcKey::A);
        const ScanCode scan = LETTER_SCANS[size_t(n)];
        if (alt) return word(scan, 0);
        if (ctrl) return word(scan, uint8_t(n + 1));
        return word(scan, uint8_t((shifted ? 'A' : 'a') + n));
    }
    const int n = k - int(PcKey::Digit0);
    const ScanCode scan = DIGIT_SCANS[size_t(n)];
    if (alt) return word(uint8_t(n == 0 ? 0x81 : 0x77 + n), 0);  // Alt+1..9 0x78-0x80, Alt+0 0x81
    if (ctrl) {
        if (n == 2) return word(0x03, 0x00);  // Ctrl+2 is NUL
        if (n == 6) return word(0x07, 0x1E);
        return std::nullopt;
    }
    return word(scan, uint8_t(shifted ? SHIFTED_DIGITS[size_t(n)] : '0' + n));
}

std::optional<PcKey> pcKeyFromName(std::string_view name) {
    for (size_t i = 0; i < NAMED_KEYS.size(); ++i)
        if (NAMED_KEYS[i].name == name) return PcKey(i);
    if (name.size() >= 2 && name[0] == 'F') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            n = n * 10 + (c - '0');
            if (n > 10) return std::nullopt;
        }
        if (n >= 1 && name[1] != '0') return PcKey(int(PcKey::F1) + n - 1);
        return std::nullopt;
    }
    if (name.size() != 1) return std::nullopt;
    const char c = name[0];
    if (c >= 'a' && c <= 'z') return PcKey(int(PcKey::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return PcKey(int(PcKey::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return PcKey(int(PcKey::Digit0) + (c - '0'));
    return std::nullopt;
}

std::optional<KeyEvent> keyForCharacter(char c) {
    if (c >= 'a' && c <= 'z') return KeyEvent{word(LETTER_SCANS[size_t(c - 'a')], uint8_t(c)), 0};
    if (c >= 'A' && c <= 'Z') return KeyEvent{word(LETTER_SCANS[size_t(c - 'A')], uint8_t(c)), SHIFT_LEFT};
    if (c >= '0' && c <= '9') return KeyEvent{word(DIGIT_SCANS[size_t(c - '0')], uint8_t(c)), 0};
    if (c == ' ') return KeyEvent{word(ScanCode::Space, ' '), 0};
    const size_t shiftedDigit = SHIFTED_DIGITS.find(c);
    if (shiftedDigit != std::string_view::npos)
        return KeyEvent{word(DIGIT_SCANS[shiftedDigit], uint8_t(c)), SHIFT_LEFT};
    for (const SymbolKey& symbol : SYMBOL_KEYS) {
        if (c == symbol.plain) return KeyEvent{word(symbol.scan, uint8_t(c)), 0};
        if (c == symbol.shifted) return KeyEvent{word(symbol.scan, uint8_t(c)), SHIFT_LEFT};
    }
    return std::nullopt;
}

}  // namespace lum::platform
