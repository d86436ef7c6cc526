// lum.mnu: the parser's block layout, its limits, and the delivered menu file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/backend.h"
#include "platform/dos.h"
#include "ui/box.h"
#include "screen/lines.h"
#include "ui/menu.h"
#include "ui_rig.h"

namespace lum::ui {
namespace {

std::optional<MenuBlock> parse(const std::string& text) {
    return parseMenuFile(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string recordText(const MenuBlock& menu, int i) { return std::string(boxText(menu.record(i))); }

TEST(MenuFile, BuildsBarAndRecordsAsTheEngineDrawsThem) {
    const auto menu = parse("File View\nignored line\n10 Open\n127 ====\n\n-3 Zoom = in\n");
    ASSERT_TRUE(menu);
    // Bar: two spaces, the titles, the space of the line end, a NUL, spaces up to column 79.
    const std::string bar(menu->bytes.begin(), menu->bytes.begin() + 80);
    EXPECT_EQ(bar, std::string("  File View ") + '\0' + std::string(67, ' '));
    // Menus start at the spaces at columns 1, 6 and 11; the last one never opens.
    ASSERT_EQ(menu->count, 3);
    EXPECT_EQ(menu->offsets[0], MENU_RECORDS_OFFSET);

    const Box file = menu->record(0);
    const BoxHeader h = decodeBoxHeader(file);
    EXPECT_EQ(h.col, 1);
    EXPECT_EQ(h.row, 1);
    EXPECT_EQ(h.width, 6);  // " ====" and its LF
    EXPECT_EQ(h.height, 2);
    EXPECT_EQ(h.normalBackground, 8);
    EXPECT_EQ(h.normalForeground, 7);
    EXPECT_EQ(h.highlightBackground, 9);
    EXPECT_EQ(h.highlightForeground, 2);
    EXPECT_EQ(recordText(*menu, 0), " Open\n ====\n");
    EXPECT_EQ(boxItemCode(file, 1), 10);
    EXPECT_EQ(boxItemCode(file, 2), 127);
    EXPECT_EQ(file.size(), 8u + 12u + 1u + 2u);

    EXPECT_EQ(decodeBoxHeader(menu->record(1)).col, 6);
    EXPECT_EQ(recordText(*menu, 1), " Zoom = in\n");
    EXPECT_EQ(boxItemCode(menu->record(1), 1), 253);  // -3, low byte
    EXPECT_EQ(menu->offsets[1], MENU_RECORDS_OFFSET + file.size());
    EXPECT_EQ(decodeBoxHeader(menu->record(2)).height, 0);
    EXPECT_EQ(menu->bytes.size(), size_t(menu->offsets[2]) + menu->sizes[2]);
}

TEST(MenuFile, ItemLines) {
    struct Case {
        const char* line;
        uint8_t code;
        const char* text;
    };
    const Case cases[] = {
        {"\t41 Help", 41, " Help"},      // leading tabs and blanks before the number
        {"\t 41 Help", 41, " 41 Help"},  // ... the blank is the first space
        {"266 Wraps", 10, " Wraps"},     // only the low byte counts
        {"+12 Plus", 12, " Plus"},
        {"No number", 0, " number"},                 // the text starts at the first space
        {" 10 Blank first", 10, " 10 Blank first"},  // a blank before the number joins the text
        {"10 Car\rriage", 10, " Car\rriage"},        // a lone CR stays in the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto menu = parse(std::string("Menu\n\n") + c.line + "\n");
        ASSERT_TRUE(menu);
        EXPECT_EQ(recordText(*menu, 0), std::string(c.text) + "\n");
        EXPECT_EQ(boxItemCode(menu->record(0), 1), c.code);
    }
}

TEST(MenuFile, BlockEnds) {
    // CR LF line ends read as LF; a line without a space ends its block and is dropped; the
    // last line may lack its line end.
    const auto menu = parse("A B\r\n\r\n10 One\r\nstop\r\n11 Next\r\n\r\n12 Last");
    ASSERT_TRUE(menu);
    EXPECT_EQ(recordText(*menu, 0), " One\n");
    EXPECT_EQ(recordText(*menu, 1), " Next\n");
    EXPECT_EQ(recordText(*menu, 2), " Last\n");
    // A file that ends after line 1 gives empty menus.
    const auto bare = parse("A B\n");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->count, 3);
    EXPECT_EQ(decodeBoxHeader(bare->record(1)).height, 0);
}

std::string items(int n, int width) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "10 " + std::string(size_t(width - 2), 'x') + "\n";
    return s;
}

TEST(MenuFile, LimitsTable) {
    // Titles A B C ...: sixteen fill every record, a seventeenth has none.
    const std::string sixteenTitles = "A B C D E F G H I J K L M N O P";
    const std::string seventeenTitles = sixteenTitles + " Q";
    // Sixteen menus of 38 items of 8 bytes fill far more than the block holds.
    std::string overflow = sixteenTitles + "\n\n";
    for (int i = 0; i < 16; ++i) overflow += items(38, 8) + "\n";

    struct Case {
        std::string name;
        std::string file;
        bool good;
    };
    const Case cases[] = {
        {"empty file", "", false},
        {"title line without line end", "File View", false},
        {"NUL byte", std::string("File\n\n10 O\0pen\n", 16), false},
        {"85-character title line", std::string(85, 'T') + "\n", true},
        {"86-character title line", std::string(86, 'T') + "\n", false},
        {"16 titles", sixteenTitles + "\n", true},
        {"17 titles", seventeenTitles + "\n", false},
        {"38 items", "M\n\n" + items(38, 10), true},
        {"39 items", "M\n\n" + items(39, 10), false},
        {"item up to column 78", "M\n\n" + items(1, 78), true},
        {"item past column 78", "M\n\n" + items(1, 79), false},
        {"records beyond the block", overflow, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.file).has_value(), c.good);
    }
}

TEST(MenuFile, MalformedOrMissingFileEndsTheViewer) {
    test::UiRig rig;
    const std::string dir = ::testing::TempDir();
    const std::string bad = dir + "/bad_lum.mnu";
    std::ofstream(bad) << "File View";
    try {
        loadMenuFile(rig.ui, rig.machine.dos, bad);
        FAIL() << "no exit";
    } catch (const platform::FatalExit& e) {
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.message, "Error in lum.mnu");
    }
    const std::string missing = dir + "/no_such_lum.mnu";
    try {
        loadMenuFile(rig.ui, rig.machine.dos, missing);
        FAIL() << "no exit";
    } catch (const platform::FatalExit& e) {
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.message, "File " + missing + " not found");
    }
    EXPECT_FALSE(rig.ui.menu.loaded());
}

TEST(DeliveredMenuFile, FitsTheBarAndTheScreen) {
    test::UiRig rig;
    loadMenuFile(rig.ui, rig.machine.dos, std::string(LUM_SOURCE_DIR) + "/resources/lum.mnu");
    const MenuBlock& menu = rig.ui.menu;
    ASSERT_TRUE(menu.loaded());

    // The titles end before the busy indicator at column 73.
    const std::string& bar = menu.barText;
    const size_t lastTitleChar = bar.find_last_not_of(' ');
    EXPECT_LT(lastTitleChar, 73u);
    EXPECT_EQ(bar.size() - 1, lastTitleChar + 1);

    // Every menu with a title has items; each opens below its title and fits the screen.
    std::set<uint8_t> reachable;
    bool separator = false;
    for (int i = 0; i + 1 < menu.count; ++i) {
        const Box box = menu.record(i);
        const BoxHeader h = decodeBoxHeader(box);
        EXPECT_GT(h.lines(), 0) << "menu " << i;
        EXPECT_LE(h.col + h.widthCells(), 79);
        for (int line = 1; line <= h.lines(); ++line) {
            reachable.insert(boxItemCode(box, line));
            separator |= boxItemCode(box, line) == NOT_SELECTABLE;
        }
    }
    EXPECT_TRUE(separator);
    // Which command each item code chooses: shell/command_table_test.
    EXPECT_GT(reachable.size(), 40u);
}

// Damaged copies of the delivered file: whatever the parser accepts keeps every record inside
// the block and every box on the screen, and opening each menu stays within the screen.
TEST(MenuFile, DamagedFilesStayWithinTheBlockAndTheScreen) {
    std::ifstream in(std::string(LUM_SOURCE_DIR) + "/resources/lum.mnu", std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(original.empty());
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    const char alphabet[] = {' ', '\n', '\r', '=', '1', '7', '-', 'x', '\t', char(0xBB), char(0xFF)};
    test::UiRig rig;
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string file = original;
        for (int edits = 1 + int(next() % 6); edits > 0; --edits) {
            const size_t at = next() % (file.size() + 1);
            switch (next() % 4) {
                case 0:
                    if (at < file.size()) file.erase(at, 1 + next() % 40);
                    break;
                case 1: file.insert(at, size_t(1 + next() % 50), alphabet[next() % sizeof alphabet]); break;
                case 2:
                    if (at < file.size()) file[at] = alphabet[next() % sizeof alphabet];
                    break;
                default: file.insert(at, file.substr(next() % file.size(), next() % 200)); break;
            }
        }
        const auto menu = parse(file);
        if (!menu) continue;
        ++accepted;
        ASSERT_LE(menu->bytes.size(), MENU_BLOCK_BYTES);
        for (int i = 0; i < menu->count; ++i) {
            ASSERT_LE(size_t(menu->offsets[size_t(i)]) + menu->sizes[size_t(i)], menu->bytes.size());
            const Box box = menu->record(i);
            const BoxHeader h = decodeBoxHeader(box);
            ASSERT_EQ(boxText(box).size() + BOX_HEADER_BYTES + 1 + size_t(h.lines()), box.size());
            if (h.lines() == 0) continue;
            ASSERT_LE(h.lines(), 38);
            ASSERT_GE(h.col, 1);
            ASSERT_LE(h.col + h.widthCells(), 79);
            if (round % 10 == 0) {
                rig.ui.menu = *menu;
                const screen::BoxRecord area = boxRecordOf(h);
                ASSERT_TRUE(screen::saveScreenArea(rig.screen, area));
                openBox(rig.ui, box);
                rig.placeCursor(test::UiRig::cellX(h.col), test::UiRig::cellY(h.lines()));
                hitTestOpenBoxes(rig.ui);
                EXPECT_EQ(rig.ui.hit.hoveredLine, h.lines());
                closeBox(rig.ui, box);
                ASSERT_TRUE(screen::restoreScreenArea(rig.screen, area));
            }
        }
    }
    EXPECT_GT(accepted, 100);
}

}  // namespace
}  // namespace lum::ui
