// The box machinery shared by every pop-up (pull-down menus, list boxes, the file chooser, the
// help window): the 8-byte box header, the table of open boxes, the bevel frame, and the hit
// test that highlights the box line under the cursor.
//
// A box is a byte block: the header, then its lines one after the other, each ended by LF, the
// last followed by a NUL; a menu box continues after that NUL with one item-code byte per line.
// Boxes are passed as spans over that block, so every read of a line or an item code stays
// within the bytes the owner handed in. A box is known by the address of its first byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "screen/screen.h"

namespace lum::ui {

struct Ui;

inline constexpr size_t BOX_HEADER_BYTES = 8;
inline constexpr int MAX_OPEN_BOXES = 16;
inline constexpr int TEXT_COLUMNS = 80;
inline constexpr int LAST_TEXT_ROW = 38;  // rows 1-38 lie wholly on the 480-line screen

// An item with this code can be hovered but is never highlighted in a menu nor chosen.
inline constexpr uint8_t NOT_SELECTABLE = 127;
// Every "=" of a displayed box line is drawn as this character (the separator glyph).
inline constexpr uint8_t SEPARATOR_CODE = 187;

using Box = std::span<const uint8_t>;

struct BoxHeader {
    int8_t col = 0;
    uint8_t row = 0;
    uint8_t width = 0;   // bit 7 is not part of the width for hit testing
    uint8_t height = 0;  // lines in bits 0-6
    uint8_t normalBackground = 0;
    uint8_t normalForeground = 0;
    uint8_t highlightBackground = 0;
    uint8_t highlightForeground = 0;

    int widthCells() const { return width & 0x7F; }
    int lines() const { return height & 0x7F; }
};

// Header of a box block (all zero when the block is shorter than 8 bytes).
BoxHeader decodeBoxHeader(Box box);
void encodeBoxHeader(std::span<uint8_t> box, const BoxHeader& header);
// The first four header bytes, as the save stack and the frame take them.
screen::BoxRecord boxRecordOf(const BoxHeader& header);

// The box text: from byte 8 up to its NUL (or the end of the block).
std::string_view boxText(Box box);
// Item code of line (1-based): the byte at position line after the NUL ending the text; 0 when
// the block holds no such byte.
uint8_t boxItemCode(Box box, int line);

// State of the hit test between calls.
struct HitTestState {
    uint8_t hoveredLine = 0;   // 1-based line of the box under the cursor, 0 for none
    uint8_t hoveredCode = 0;   // item code of that line (menus), else 0
    uint8_t selectedCode = 0;  // a second copy of hoveredCode, returned by pullDownMenu
    const uint8_t* lastHitBox = nullptr;
    uint8_t lastHitLine = 0;
    bool highlightDrawn = false;
    screen::TextPlace savedPlace;  // normal colours of the highlighted line
    uint8_t savedWidth = 0;
    std::array<char, TEXT_COLUMNS> savedField{};
    bool menuTracking = false;  // set while a pull-down is tracked
};

// Registers the box in the first free slot (or keeps its slot) and draws its lines and frame. A
// seventeenth box is neither registered nor drawn.
void openBox(Ui& ui, Box box);
// Frees the slot of the box and forgets the highlight (the caller restores the area behind it).
void closeBox(Ui& ui, Box box);
// Closes a box when it goes out of scope: a dialog left by a QuitRequest (the window closed, the
// script ran out) leaves no box of a released block in ui.openBoxes.
class BoxCloser {
public:
    BoxCloser(Ui& ui, Box box) : ui_(ui), box_(box) {}
    ~BoxCloser() { closeBox(ui_, box_); }
    BoxCloser(const BoxCloser&) = delete;
    BoxCloser& operator=(const BoxCloser&) = delete;

private:
    Ui& ui_;
    Box box_;
};
// Highlights the line under the cursor cell of the first open box that contains it and sets
// hoveredLine, hoveredCode and selectedCode.
void hitTestOpenBoxes(Ui& ui);

// A raised frame of six lines (light top and left, dark grey and black bottom and right), in
// drawing-area pixels. Given with the corners exchanged it looks sunken.
void drawBevelFrame(screen::Screen& screen, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// drawBevelFrame around the text cells of a box.
void drawBoxFrame(screen::Screen& screen, const screen::BoxRecord& box);

// Draws text in cells from (col, row), leaving out every character that would fall outside
// columns 0-79 or rows 0-38.
void drawCellsOnScreen(screen::Screen& screen, const screen::TextPlace& place, std::string_view text);

}  // namespace lum::ui
