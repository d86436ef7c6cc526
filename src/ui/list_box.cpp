// Paged list box: page building, the modal wait and the paging rules.
#include "ui/list_box.h"

#include <algorithm>

#include "platform/key_words.h"
#include "platform/mouse_driver.h"
#include "screen/input.h"
#include "screen/lines.h"
#include "ui/ui.h"

namespace lum::ui {

namespace {

constexpr uint8_t LINE_FEED = '\n';

void appendArrowLine(std::vector<uint8_t>& block, int width, uint8_t arrow) {
    const size_t start = block.size();
    block.resize(start + size_t(width), ' ');
    block[start + size_t(std::min(width / 2, width - 2))] = arrow;
    block.back() = LINE_FEED;
}

void appendRow(std::vector<uint8_t>& block, std::string_view row) {
    for (size_t k = 0; k + 1 < row.size(); ++k) {
        const uint8_t c = uint8_t(row[k]);
        block.push_back(c <= LINE_FEED ? uint8_t(' ') : c);  // codes 0-10 would end the line
    }
    block.push_back(LINE_FEED);
}

bool withinLimits(int width, int visibleRows) {
    return width >= LIST_MIN_WIDTH && width <= LIST_MAX_WIDTH && visibleRows >= LIST_MIN_VISIBLE_ROWS &&
           visibleRows <= LIST_MAX_VISIBLE_ROWS;
}

}  // namespace

Box buildListPage(Ui& ui, std::vector<uint8_t>& block, std::string_view rows, int count, int first, int col, int row,
                  int width, int visibleRows) {
    count = std::clamp(count, 0, int(rows.size() / size_t(std::max(width, 1))));
    first = std::clamp(first, 0, std::max(count - 1, 0));
    block.assign(BOX_HEADER_BYTES, 0);
    block.reserve(BOX_HEADER_BYTES + size_t(width) * size_t(visibleRows + 1) + 1);

    int lines = 0;
    int next = first;
    if (first > 0) {
        appendArrowLine(block, width, UP_ARROW_CODE);
        ++lines;
        ++next;  // row first closed the previous page
    }
    for (; lines < visibleRows && next < count; ++lines, ++next)
        appendRow(block, rows.substr(size_t(next) * size_t(width), size_t(width)));
    if (next < count) {
        appendArrowLine(block, width, DOWN_ARROW_CODE);
        ++lines;
    }
    block.push_back(0);

    const BoxHeader header{int8_t(col),
                           uint8_t(row),
                           uint8_t(width),
                           uint8_t(lines),
                           LIST_NORMAL_BACKGROUND,
                           LIST_NORMAL_FOREGROUND,
                           LIST_HIGHLIGHT_BACKGROUND,
                           LIST_HIGHLIGHT_FOREGROUND};
    encodeBoxHeader(block, header);
    const Box box(block.data(), block.size());
    screen::saveScreenArea(ui.screen, boxRecordOf(header));
    openBox(ui, box);
    return box;
}

ListHit listLineMeaning(int line, int first, int visibleRows) {
    if (line <= 0) return {};
    if (line > visibleRows) return {ListLine::DownArrow, -1};
    if (first != 0 && line == 1) return {ListLine::UpArrow, -1};
    return {ListLine::Row, first + line - 1};
}

int listBox(Ui& ui, std::string_view rows, int count, int col, int row, int width, int visibleRows) {
    if (!withinLimits(width, visibleRows)) return -1;
    count = std::clamp(count, 0, int(rows.size() / size_t(width)));
    std::vector<uint8_t> block;
    const int step = visibleRows - 1;
    int first = 0;
    for (;;) {
        const Box box = buildListPage(ui, block, rows, count, first, col, row, width, visibleRows);
        {
            const BoxCloser closer(ui, box);
            ui.hit.lastHitLine = 0;  // so the highlight is drawn afresh on the new page
            hitTestOpenBoxes(ui);
            screen::waitModal(ui.screen);
        }
        screen::restoreScreenArea(ui.screen, boxRecordOf(decodeBoxHeader(box)));

        const int line = ui.hit.lastHitBox == box.data() ? ui.hit.hoveredLine : 0;
        const ListHit hit = listLineMeaning(line, first, visibleRows);
        if (hit.kind == ListLine::DownArrow) {
            first += step;
            continue;
        }
        if (hit.kind == ListLine::UpArrow) {
            first = std::max(first - step, 0);
            continue;
        }
        if (hit.kind == ListLine::None || ui.screen.input.keyScan == uint8_t(platform::ScanCode::Esc)) return -1;
        if (hit.row >= count) return -1;
        if (ui.screen.input.buttons & platform::BUTTON_RIGHT) continue;  // the same page again
        return hit.row;
    }
}

}  // namespace lum::ui
