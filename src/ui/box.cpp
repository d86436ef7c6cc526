// Box headers, open boxes, frames and the open-box hit test.
#include "ui/box.h"

#include <algorithm>

#include "platform/bytes.h"
#include "screen/driver.h"
#include "screen/lines.h"
#include "screen/text.h"
#include "ui/ui.h"

namespace lum::ui {

namespace {

// Colours of the frame edges.
constexpr uint8_t FRAME_LIGHT = screen::ScreenColour::White;
constexpr uint8_t FRAME_OUTER = screen::ScreenColour::Black;
constexpr uint8_t FRAME_INNER = screen::ScreenColour::DarkGrey;

// Columns a box line is drawn with: its width, at most a screen line.
size_t fieldWidth(const BoxHeader& h) { return size_t(std::min(h.widthCells(), TEXT_COLUMNS)); }

void replaceEquals(std::span<char> field) { std::replace(field.begin(), field.end(), '=', char(SEPARATOR_CODE)); }

// The text from line number line (1-based) of the box on.
std::string_view lineOf(Box box, int line, std::span<char> field) {
    std::string_view text = boxText(box);
    for (int k = 1; k < line; ++k) text = screen::copyLineToField(field, text);
    return text;
}

const uint8_t* boxUnderCursor(const Ui& ui, int& line) {
    const int col = ui.screen.input.cursorCol;
    const int row = ui.screen.input.cursorRow;
    for (const Box& box : ui.openBoxes) {
        if (box.data() == nullptr) continue;
        const BoxHeader h = decodeBoxHeader(box);
        if (h.col <= col && col < h.col + h.widthCells() && h.row <= row && row < h.row + h.lines()) {
            line = row - h.row + 1;
            return box.data();
        }
    }
    line = 0;
    return nullptr;
}

}  // namespace

BoxHeader decodeBoxHeader(Box box) {
    if (box.size() < BOX_HEADER_BYTES) return {};
    return {int8_t(box[0]), box[1], box[2], box[3], box[4], box[5], box[6], box[7]};
}

void encodeBoxHeader(std::span<uint8_t> box, const BoxHeader& h) {
    if (box.size() < BOX_HEADER_BYTES) return;
    const std::array<uint8_t, BOX_HEADER_BYTES> bytes = {
        uint8_t(h.col),       h.row, h.width, h.height, h.normalBackground, h.normalForeground, h.highlightBackground,
        h.highlightForeground};
    std::copy(bytes.begin(), bytes.end(), box.begin());
}

screen::BoxRecord boxRecordOf(const BoxHeader& h) { return {h.col, h.row, int8_t(h.width), h.height}; }

std::string_view boxText(Box box) {
    if (box.size() <= BOX_HEADER_BYTES) return {};
    const Box text = box.subspan(BOX_HEADER_BYTES);
    const auto nul = std::find(text.begin(), text.end(), uint8_t(0));
    return {reinterpret_cast<const char*>(text.data()), size_t(nul - text.begin())};
}

uint8_t boxItemCode(Box box, int line) {
    if (line < 1) return 0;
    const size_t at = BOX_HEADER_BYTES + boxText(box).size() + size_t(line);
    return at < box.size() ? box[at] : 0;
}

void drawCellsOnScreen(screen::Screen& screen, const screen::TextPlace& place, std::string_view text) {
    if (place.row > LAST_TEXT_ROW) return;
    int col = place.col;
    if (col < 0) {
        const size_t skip = size_t(-col);
        if (skip >= text.size()) return;
        text.remove_prefix(skip);
        col = 0;
    }
    if (col >= TEXT_COLUMNS) return;
    text = text.substr(0, size_t(TEXT_COLUMNS - col));
    screen::TextPlace at = place;
    at.col = int8_t(col);
    screen::drawTextCells(screen, at, text);
}

void drawBevelFrame(screen::Screen& screen, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    auto line = [&](int a, int b, int c, int d) {
        screen::drawLine(screen, {int16_t(a), int16_t(b), int16_t(c), int16_t(d)});
    };
    screen::setColour(screen, FRAME_LIGHT);
    line(x1, y1, x1, y2);
    line(x1, y1, x2, y1);
    screen::setColour(screen, FRAME_OUTER);
    line(x2 + 1, y2 + 1, x2 + 1, y1);
    line(x2 + 1, y2 + 1, x1, y2 + 1);
    screen::setColour(screen, FRAME_INNER);
    line(x2, y2, x2, y1 + 1);
    line(x2, y2, x1 + 1, y2);
}

void drawBoxFrame(screen::Screen& screen, const screen::BoxRecord& box) {
    const int col = box.col;
    const int width = box.width;
    const int height = box.height & 0x7F;
    drawBevelFrame(screen, int16_t(8 * col - 1), int16_t(12 * box.row - 10), int16_t(8 * (col + width)),
                   int16_t(12 * (box.row + height) - 9));
}

void openBox(Ui& ui, Box box) {
    auto slot = std::find_if(ui.openBoxes.begin(), ui.openBoxes.end(),
                             [&](const Box& b) { return b.data() == box.data(); });
    if (slot == ui.openBoxes.end())
        slot = std::find_if(ui.openBoxes.begin(), ui.openBoxes.end(), [](const Box& b) { return b.data() == nullptr; });
    if (slot == ui.openBoxes.end()) return;
    *slot = box;

    const BoxHeader h = decodeBoxHeader(box);
    const size_t width = fieldWidth(h);
    if (width > 0) {
        std::array<char, TEXT_COLUMNS> field{};
        const std::span<char> line(field.data(), width);
        std::string_view text = boxText(box);
        for (int k = 0; k < h.lines(); ++k) {
            text = screen::copyLineToField(line, text);
            replaceEquals(line);
            drawCellsOnScreen(ui.screen, {h.col, uint8_t(h.row + k), h.normalBackground, h.normalForeground},
                              {line.data(), line.size()});
        }
    }
    drawBoxFrame(ui.screen, boxRecordOf(h));
}

void closeBox(Ui& ui, Box box) {
    for (Box& slot : ui.openBoxes)
        if (slot.data() == box.data()) slot = {};
    ui.hit.highlightDrawn = false;
}

void hitTestOpenBoxes(Ui& ui) {
    HitTestState& hit = ui.hit;
    int line = 0;
    const uint8_t* boxStart = boxUnderCursor(ui, line);
    Box box;
    for (const Box& b : ui.openBoxes)
        if (boxStart != nullptr && b.data() == boxStart) box = b;

    if (line != hit.lastHitLine || boxStart != hit.lastHitBox) {
        hit.lastHitLine = uint8_t(line);
        if (hit.highlightDrawn) {
            drawCellsOnScreen(ui.screen, hit.savedPlace, {hit.savedField.data(), hit.savedWidth});
            hit.highlightDrawn = false;
        }
        if (line != 0) {
            const BoxHeader h = decodeBoxHeader(box);
            hit.savedPlace = {h.col, ui.screen.input.cursorRow, h.normalBackground, h.normalForeground};
            hit.savedWidth = uint8_t(fieldWidth(h));
            if (hit.savedWidth > 0) {
                const std::span<char> field(hit.savedField.data(), hit.savedWidth);
                screen::copyLineToField(field, lineOf(box, line, field));
                replaceEquals(field);
                if (!(hit.menuTracking && boxItemCode(box, line) == NOT_SELECTABLE)) {
                    drawCellsOnScreen(ui.screen,
                                      {h.col, ui.screen.input.cursorRow, h.highlightBackground, h.highlightForeground},
                                      {field.data(), field.size()});
                    hit.highlightDrawn = true;
                }
            }
        }
    }

    hit.hoveredLine = uint8_t(line);
    if (line != 0) {
        hit.lastHitBox = boxStart;
        hit.hoveredCode = hit.selectedCode = boxItemCode(box, line);
    } else {
        hit.hoveredCode = hit.selectedCode = 0;
    }
}

}  // namespace lum::ui
