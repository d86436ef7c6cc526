// The parsed menu file: the 80-character menu bar and, in one block, the Box of each menu
// (box header, item lines, NUL, item codes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lum::ui {

inline constexpr int MAX_MENUS = 16;
inline constexpr size_t MENU_BLOCK_BYTES = 4096;
inline constexpr size_t MENU_RECORDS_OFFSET = 88;
inline constexpr int MAX_MENU_ITEMS = 38;        // a pull-down stays within text rows 1-38
inline constexpr int MAX_TITLE_LINE_CHARS = 85;  // the first line holds fewer than 86
inline constexpr int BAR_COLUMNS = 80;

struct MenuBlock {
    // Bytes 0-79: the bar as drawn on row 0. From byte 88: the menus' boxes, one after the other.
    std::vector<uint8_t> bytes;
    // The bar as the parser built it: two spaces, the title line, the space that replaced its
    // line end. It may run past column 79 (those columns are not drawn); menus start at its spaces.
    std::string barText;
    std::array<uint16_t, MAX_MENUS> offsets{};  // box offsets into bytes
    std::array<uint16_t, MAX_MENUS> sizes{};    // box sizes in bytes
    int count = 0;                              // menus with a record

    bool loaded() const { return !bytes.empty(); }
    // The Box of menu i (empty when there is none).
    std::span<const uint8_t> record(int i) const {
        if (i < 0 || i >= count) return {};
        return std::span<const uint8_t>(bytes).subspan(offsets[size_t(i)], sizes[size_t(i)]);
    }
};

}  // namespace lum::ui
