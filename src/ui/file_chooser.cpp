// The file chooser: directory search into rows, sorting, the three boxes and the choice.
#include "ui/file_chooser.h"

#include <algorithm>
#include <cstdio>

#include "screen/input.h"
#include "screen/lines.h"
#include "ui/box.h"
#include "ui/list_box.h"
#include "ui/ui.h"

namespace lum::ui {

namespace {

constexpr int NAME_PLACES = 8;
constexpr int DIR_NAME_PLACES = 12;
constexpr int FIRST_SORTED_CODE = 21, LAST_SORTED_CODE = 126;
constexpr char SORTED_MARK = 127;
constexpr int DRIVES = 26;

// What a name shows in a row: control characters (a line feed would split the row) as '?'.
std::string shownName(std::string_view name, size_t places) {
    std::string shown(name.substr(0, places));
    for (char& c : shown)
        if (uint8_t(c) < 32) c = '?';
    return shown;
}

// The name without its extension (the part from the last dot on).
std::string_view baseName(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

struct ChooserList {
    std::string rows;                // sorted rows
    std::vector<std::string> names;  // the real name of each sorted row
    int count = 0;
};

ChooserList sortedList(std::string rows, const std::vector<std::string>& names, int width) {
    const int count = int(names.size());
    ChooserList list;
    list.rows.resize(rows.size());
    for (int k : sortRowsByFirstLetter(list.rows, rows, width, count)) list.names.push_back(names[size_t(k)]);
    list.count = count;
    return list;
}

ChooserList fileList(platform::Dos& dos, std::string_view pattern) {
    std::string rows;
    std::vector<std::string> names;
    for (const platform::DirEntry& entry : dos.findFiles(std::string(pattern), 0)) {
        if (int(names.size()) == MAX_LIST_ENTRIES) break;
        if (entry.attributes & platform::ATTR_DIRECTORY) continue;
        rows += fileRow(entry);
        names.push_back(entry.name);
    }
    return sortedList(std::move(rows), names, FILE_ROW_WIDTH);
}

ChooserList directoryList(platform::Dos& dos) {
    std::string rows;
    std::vector<std::string> names;
    for (const platform::DirEntry& entry : dos.findFiles("*.*", platform::ATTR_DIRECTORY)) {
        if (int(names.size()) == MAX_LIST_ENTRIES) break;
        if (!(entry.attributes & platform::ATTR_DIRECTORY) || entry.name == ".") continue;
        rows += directoryRow(entry);
        names.push_back(entry.name);
    }
    return sortedList(std::move(rows), names, DIR_ROW_WIDTH);
}

// The drive box: header, one row per drive that can be made current, NUL.
std::vector<uint8_t> driveBox(platform::Dos& dos, std::vector<uint8_t>& drives) {
    const uint8_t current = dos.currentDrive();
    std::vector<uint8_t> box(BOX_HEADER_BYTES, 0);
    for (int d = 0; d < DRIVES; ++d) {
        if (!dos.selectDrive(uint8_t(d))) continue;
        drives.push_back(uint8_t(d));
        for (char c : {' ', char('A' + d), ':', '\n'}) box.push_back(uint8_t(c));
    }
    dos.selectDrive(current);
    box.push_back(0);
    encodeBoxHeader(box,
                    {DRIVE_BOX_COL, CHOOSER_BOX_ROW, DRIVE_ROW_WIDTH, uint8_t(drives.size()), LIST_NORMAL_BACKGROUND,
                     LIST_NORMAL_FOREGROUND, LIST_HIGHLIGHT_BACKGROUND, LIST_HIGHLIGHT_FOREGROUND});
    return box;
}

void restoreBehind(Ui& ui, Box box) { screen::restoreScreenArea(ui.screen, boxRecordOf(decodeBoxHeader(box))); }

}  // namespace

std::string fileRow(const platform::DirEntry& entry) {
    const int year = ((entry.dosDate >> 9) + 1980) % 100;
    const int month = (entry.dosDate >> 5) & 0x0F;
    const int day = entry.dosDate & 0x1F;
    char tail[32];
    std::snprintf(tail, sizeof tail, "%8lu %02d-%02d-%02d\n", static_cast<unsigned long>(entry.size_bytes), month, day,
                  year);
    const std::string_view sizeAndDate(tail);
    const size_t places = size_t(FILE_ROW_WIDTH - 1) - std::min(sizeAndDate.size(), size_t(FILE_ROW_WIDTH - 2));
    std::string name = shownName(baseName(entry.name), std::min(places, size_t(NAME_PLACES)));
    name.resize(places, ' ');
    return " " + name + std::string(sizeAndDate);
}

std::string directoryRow(const platform::DirEntry& entry) {
    std::string name = shownName(entry.name, DIR_NAME_PLACES);
    name.resize(DIR_NAME_PLACES, ' ');
    return " " + name + "\n";
}

std::vector<int> firstLetterOrder(std::string_view src, int width, int count) {
    std::vector<int> order;
    if (width < 2) return order;
    count = std::clamp(count, 0, int(src.size() / size_t(width)));
    auto letter = [&](int k) { return int(uint8_t(src[size_t(k) * size_t(width) + 1])); };
    for (int c = FIRST_SORTED_CODE; c <= LAST_SORTED_CODE; ++c)
        for (int k = 0; k < count; ++k)
            if (letter(k) == c) order.push_back(k);
    for (int k = 0; k < count; ++k)
        if (letter(k) < FIRST_SORTED_CODE || letter(k) > LAST_SORTED_CODE) order.push_back(k);
    return order;
}

std::vector<int> sortRowsByFirstLetter(std::span<char> dst, std::span<char> src, int width, int count) {
    const std::string_view rows(src.data(), src.size());
    const std::vector<int> order = firstLetterOrder(rows, width, count);
    size_t at = 0;
    for (int k : order) {
        const size_t from = size_t(k) * size_t(width);
        if (at + size_t(width) > dst.size()) break;
        std::copy_n(src.begin() + ptrdiff_t(from), width, dst.begin() + ptrdiff_t(at));
        at += size_t(width);
    }
    for (int k : order) src[size_t(k) * size_t(width) + 1] = SORTED_MARK;
    return order;
}

bool chooseFile(Ui& ui, std::string& path, std::string_view pattern) {
    platform::Dos& dos = ui.screen.machine.dos;
    std::vector<uint8_t> drives;
    const std::vector<uint8_t> driveBlock = driveBox(dos, drives);
    const Box drivesBox(driveBlock.data(), driveBlock.size());
    std::vector<uint8_t> fileBlock, dirBlock;

    for (;;) {
        const ChooserList files = fileList(dos, pattern);
        const ChooserList dirs = directoryList(dos);
        int fileFirst = 0, dirFirst = 0;
        bool rebuild = false;
        while (!rebuild) {
            const Box filesBox = buildListPage(ui, fileBlock, files.rows, files.count, fileFirst, FILE_BOX_COL,
                                               CHOOSER_BOX_ROW, FILE_ROW_WIDTH, CHOOSER_VISIBLE_ROWS);
            const Box dirsBox = buildListPage(ui, dirBlock, dirs.rows, dirs.count, dirFirst, DIR_BOX_COL,
                                              CHOOSER_BOX_ROW, DIR_ROW_WIDTH, CHOOSER_VISIBLE_ROWS);
            screen::saveScreenArea(ui.screen, boxRecordOf(decodeBoxHeader(drivesBox)));
            openBox(ui, drivesBox);
            {
                const BoxCloser closeFiles(ui, filesBox), closeDirs(ui, dirsBox), closeDrives(ui, drivesBox);
                ui.hit.lastHitLine = 0;
                hitTestOpenBoxes(ui);
                screen::waitModal(ui.screen);
            }
            restoreBehind(ui, drivesBox);
            restoreBehind(ui, dirsBox);
            restoreBehind(ui, filesBox);

            const int line = ui.hit.hoveredLine;
            const uint8_t* box = ui.hit.lastHitBox;
            if (line == 0) return false;
            if (box == drivesBox.data()) {
                if (line <= int(drives.size())) dos.selectDrive(drives[size_t(line - 1)]);
                rebuild = true;
            } else if (box == filesBox.data()) {
                const ListHit hit = listLineMeaning(line, fileFirst, CHOOSER_VISIBLE_ROWS);
                if (hit.kind == ListLine::DownArrow) fileFirst += CHOOSER_VISIBLE_ROWS - 1;
                else if (hit.kind == ListLine::UpArrow)
                    fileFirst = std::max(fileFirst - (CHOOSER_VISIBLE_ROWS - 1), 0);
                else if (hit.row < files.count) {
                    path = files.names[size_t(hit.row)];
                    return true;
                }
            } else if (box == dirsBox.data()) {
                const ListHit hit = listLineMeaning(line, dirFirst, CHOOSER_VISIBLE_ROWS);
                if (hit.kind == ListLine::DownArrow) dirFirst += CHOOSER_VISIBLE_ROWS - 1;
                else if (hit.kind == ListLine::UpArrow)
                    dirFirst = std::max(dirFirst - (CHOOSER_VISIBLE_ROWS - 1), 0);
                else if (hit.row < dirs.count) {
                    dos.changeDirectory(dirs.names[size_t(hit.row)]);
                    rebuild = true;
                }
            } else {
                return false;
            }
        }
    }
}

}  // namespace lum::ui
