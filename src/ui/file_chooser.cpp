// The file chooser: directory search into rows, sorting, the three boxes and the choice.
#include "ui/file_chooser.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "screen/input.h"
#include "screen/lines.h"
#include "ui/box.h"
#include "ui/list_box.h"
#include "ui/status_line.h"
#include "ui/text_tail.h"
#include "ui/ui.h"

namespace lum::ui {

namespace {

constexpr int FIRST_SORTED_CODE = 21, LAST_SORTED_CODE = 126;
constexpr int DRIVES = 26;
constexpr char CUT_NAME_MARK = '~';
constexpr size_t DATE_CHARS = 8;
// Columns the file and directory boxes share: from the file box to the drive box's end, less
// the two columns between the boxes.
constexpr int SHARED_COLUMNS = CHOOSER_LAST_COL - FILE_BOX_COL - 2 - DRIVE_ROW_WIDTH;
constexpr int DIR_KEPT_PLACES = 24;
constexpr size_t SIZE_MAX_DIGITS = 20;  // 18446744073709551615

// The name without its extension (the part from the last dot on).
std::string_view baseName(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

size_t digits(uint64_t n) { return std::to_string(n).size(); }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return uint8_t(lowerAscii(x)) < uint8_t(lowerAscii(y)); });
}

int firstLetterRank(const std::string& name) {
    const int c = name.empty() ? 0 : int(uint8_t(name[0]));
    return c >= FIRST_SORTED_CODE && c <= LAST_SORTED_CODE ? c : LAST_SORTED_CODE + 1;
}

// The entries a list shows, in their order, and how many the limit left out.
struct ChosenEntries {
    std::vector<platform::DirEntry> entries;
    size_t leftOut = 0;
};

ChosenEntries ordered(std::vector<platform::DirEntry> found) {
    std::vector<std::string> names;
    names.reserve(found.size());
    for (const platform::DirEntry& e : found) names.push_back(e.name);
    ChosenEntries chosen;
    for (int k : firstLetterOrder(names)) {
        if (chosen.entries.size() == size_t(MAX_LIST_ENTRIES)) {
            ++chosen.leftOut;
            continue;
        }
        chosen.entries.push_back(std::move(found[size_t(k)]));
    }
    return chosen;
}

ChosenEntries matchingFiles(platform::Dos& dos, std::string_view pattern) {
    std::vector<platform::DirEntry> found = dos.findFiles(std::string(pattern), 0);
    std::erase_if(found, [](const platform::DirEntry& e) { return (e.attributes & platform::ATTR_DIRECTORY) != 0; });
    return ordered(std::move(found));
}

ChosenEntries subdirectories(platform::Dos& dos) {
    std::vector<platform::DirEntry> found = dos.findFiles("*.*", platform::ATTR_DIRECTORY);
    std::erase_if(found, [](const platform::DirEntry& e) {
        return (e.attributes & platform::ATTR_DIRECTORY) == 0 || e.name == ".";
    });
    return ordered(std::move(found));
}

ChooserLayout layoutFor(const ChosenEntries& files, const ChosenEntries& dirs) {
    size_t fileName = 0, sizeDigits = 0, dirName = 0;
    for (const platform::DirEntry& e : files.entries) {
        fileName = std::max(fileName, baseName(e.name).size());
        sizeDigits = std::max(sizeDigits, digits(e.size_bytes));
    }
    for (const platform::DirEntry& e : dirs.entries) dirName = std::max(dirName, e.name.size());
    return chooserLayout(fileName, sizeDigits, dirName);
}

// The last row of a list the limit cut: how many entries it left out, in the row's places.
std::string leftOutRow(size_t leftOut, int width) {
    const size_t places = size_t(width) - 2;
    std::string text = std::to_string(leftOut);
    text.append(" more not listed");
    if (text.size() > places) text.assign("+").append(std::to_string(leftOut)).append(" more");
    std::string row(" ");
    return row.append(shownName(text, places)).append("\n");
}

struct ChooserList {
    std::string rows;
    std::vector<std::string> names;  // the real name of each row; empty for the left-out row
    int count = 0;
};

template <typename RowOf>
ChooserList listOf(const ChosenEntries& chosen, int width, RowOf rowOf) {
    ChooserList list;
    for (const platform::DirEntry& e : chosen.entries) {
        list.rows += rowOf(e);
        list.names.push_back(e.name);
    }
    if (chosen.leftOut > 0) {
        list.rows += leftOutRow(chosen.leftOut, width);
        list.names.emplace_back();
    }
    list.count = int(list.names.size());
    return list;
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
    return box;
}

void placeDriveBox(std::vector<uint8_t>& box, int col, size_t drives) {
    encodeBoxHeader(box, {int8_t(col), CHOOSER_BOX_ROW, DRIVE_ROW_WIDTH, uint8_t(drives), LIST_NORMAL_BACKGROUND,
                          LIST_NORMAL_FOREGROUND, LIST_HIGHLIGHT_BACKGROUND, LIST_HIGHLIGHT_FOREGROUND});
}

void restoreBehind(Ui& ui, Box box) { screen::restoreScreenArea(ui.screen, boxRecordOf(decodeBoxHeader(box))); }

// The line above the boxes: the current directory, its end kept when it is longer than the
// line. Spans the boxes, or more of the screen for a longer path; the caller restores it.
screen::BoxRecord drawDirectoryLine(Ui& ui, const std::string& directory, const ChooserLayout& layout) {
    const int boxesWidth = layout.driveCol + DRIVE_ROW_WIDTH - FILE_BOX_COL;
    const int width = std::clamp(int(directory.size()) + 2, boxesWidth, CHOOSER_LAST_COL - FILE_BOX_COL);
    const screen::BoxRecord line{int8_t(FILE_BOX_COL), DIRECTORY_LINE_ROW, int8_t(width), 1};
    screen::saveScreenArea(ui.screen, line);
    std::string text(" ");
    text.append(keepTextEnd(directory, size_t(width) - 2));
    text.resize(size_t(width), ' ');
    drawCellsOnScreen(ui.screen,
                      {int8_t(FILE_BOX_COL), DIRECTORY_LINE_ROW, LIST_NORMAL_BACKGROUND, LIST_NORMAL_FOREGROUND}, text);
    drawBoxFrame(ui.screen, line);
    return line;
}

// A current directory that was removed: the listing starts from the nearest one above, and the
// action line says so.
void leaveRemovedDirectory(Ui& ui) {
    platform::Dos& dos = ui.screen.machine.dos;
    const std::optional<std::string> removed = dos.leaveRemovedDirectory();
    if (!removed) return;
    const std::string head = "Directory " + *removed;
    const std::string tail = " is gone: listing " + dos.currentDirectory();
    const size_t room = size_t(TEXT_COLUMNS) - std::min(tail.size(), size_t(TEXT_COLUMNS) - 8);
    showActionMessage(ui, keepTextEnd(head, room) + tail);
}

}  // namespace

ChooserLayout chooserLayout(size_t fileNameChars, size_t sizeDigits, size_t dirNameChars) {
    ChooserLayout layout;
    layout.sizePlaces = int(std::clamp(sizeDigits, size_t(SIZE_MIN_PLACES), SIZE_MAX_DIGITS));
    const int fileFixed = layout.sizePlaces + FILE_ROW_FIXED;
    const int fileNeed = int(std::clamp(fileNameChars, size_t(FILE_NAME_MIN_PLACES), size_t(SHARED_COLUMNS))) +
                         fileFixed;
    const int dirNeed = int(std::clamp(dirNameChars, size_t(DIR_NAME_MIN_PLACES), size_t(SHARED_COLUMNS))) +
                        DIR_ROW_FIXED;
    const int dirKept = std::min(dirNeed, DIR_KEPT_PLACES + DIR_ROW_FIXED);
    layout.fileWidth = std::clamp(SHARED_COLUMNS - dirKept, FILE_NAME_MIN_PLACES + fileFixed, fileNeed);
    layout.dirWidth = std::min(dirNeed, SHARED_COLUMNS - layout.fileWidth);
    layout.dirCol = FILE_BOX_COL + layout.fileWidth + 1;
    layout.driveCol = layout.dirCol + layout.dirWidth + 1;
    return layout;
}

std::string shownName(std::string_view name, size_t places) {
    std::string shown;
    if (name.size() <= places) {
        shown = name;
        shown.resize(places, ' ');
    } else if (places > 0) {
        const size_t head = places / 2;
        const size_t tail = places - 1 - head;
        shown = std::string(name.substr(0, head)) + CUT_NAME_MARK + std::string(name.substr(name.size() - tail));
    }
    for (char& c : shown)
        if (uint8_t(c) < 32) c = '?';
    return shown;
}

std::string fileRow(const platform::DirEntry& entry, const ChooserLayout& layout) {
    const int year = ((entry.dosDate >> 9) + 1980) % 100;
    const int month = (entry.dosDate >> 5) & 0x0F;
    const int day = entry.dosDate & 0x1F;
    char date[DATE_CHARS + 1];
    std::snprintf(date, sizeof date, "%02d-%02d-%02d", month, day, year);
    std::string size = std::to_string(entry.size_bytes);
    size.insert(0, size_t(std::max(layout.sizePlaces - int(size.size()), 0)), ' ');
    std::string row(" ");
    row.append(shownName(baseName(entry.name), size_t(layout.fileNamePlaces())));
    return row.append(" ").append(size).append(" ").append(date).append("\n");
}

std::string directoryRow(const platform::DirEntry& entry, const ChooserLayout& layout) {
    std::string row(" ");
    return row.append(shownName(entry.name, size_t(layout.dirNamePlaces()))).append("\n");
}

std::vector<int> firstLetterOrder(std::span<const std::string> names) {
    std::vector<int> order(names.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = int(k);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const std::string& x = names[size_t(a)];
        const std::string& y = names[size_t(b)];
        const int rx = firstLetterRank(x), ry = firstLetterRank(y);
        if (rx != ry) return rx < ry;
        if (lessIgnoringCase(x, y)) return true;
        if (lessIgnoringCase(y, x)) return false;
        return x < y;
    });
    return order;
}

bool chooseFile(Ui& ui, std::string& path, std::string_view pattern) {
    platform::Dos& dos = ui.screen.machine.dos;
    std::vector<uint8_t> drives;
    std::vector<uint8_t> driveBlock = driveBox(dos, drives);
    const Box drivesBox(driveBlock.data(), driveBlock.size());
    std::vector<uint8_t> fileBlock, dirBlock;

    for (;;) {
        leaveRemovedDirectory(ui);
        const std::string directory = dos.currentDirectory();
        const ChosenEntries foundFiles = matchingFiles(dos, pattern);
        const ChosenEntries foundDirs = subdirectories(dos);
        const ChooserLayout layout = layoutFor(foundFiles, foundDirs);
        const ChooserList files = listOf(foundFiles, layout.fileWidth,
                                         [&](const platform::DirEntry& e) { return fileRow(e, layout); });
        const ChooserList dirs = listOf(foundDirs, layout.dirWidth,
                                        [&](const platform::DirEntry& e) { return directoryRow(e, layout); });
        placeDriveBox(driveBlock, layout.driveCol, drives.size());
        int fileFirst = 0, dirFirst = 0;
        bool rebuild = false;
        while (!rebuild) {
            const screen::BoxRecord directoryLine = drawDirectoryLine(ui, directory, layout);
            const Box filesBox = buildListPage(ui, fileBlock, files.rows, files.count, fileFirst, FILE_BOX_COL,
                                               CHOOSER_BOX_ROW, layout.fileWidth, CHOOSER_VISIBLE_ROWS);
            const Box dirsBox = buildListPage(ui, dirBlock, dirs.rows, dirs.count, dirFirst, layout.dirCol,
                                              CHOOSER_BOX_ROW, layout.dirWidth, CHOOSER_VISIBLE_ROWS);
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
            screen::restoreScreenArea(ui.screen, directoryLine);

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
                else if (hit.row < files.count && !files.names[size_t(hit.row)].empty()) {
                    path = files.names[size_t(hit.row)];
                    return true;
                }
            } else if (box == dirsBox.data()) {
                const ListHit hit = listLineMeaning(line, dirFirst, CHOOSER_VISIBLE_ROWS);
                if (hit.kind == ListLine::DownArrow) dirFirst += CHOOSER_VISIBLE_ROWS - 1;
                else if (hit.kind == ListLine::UpArrow)
                    dirFirst = std::max(dirFirst - (CHOOSER_VISIBLE_ROWS - 1), 0);
                else if (hit.row < dirs.count && !dirs.names[size_t(hit.row)].empty()) {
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
