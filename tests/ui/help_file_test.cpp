// The delivered lum.hlp: each line fits one row of the help window, and the keys are all there.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "ui/help_viewer.h"
#include "ui_rig.h"

namespace {

TEST(DeliveredHelpFile, LinesFitTheWindowAndNameEveryFunctionKey) {
    std::ifstream in(std::string(LUM_SOURCE_DIR) + "/resources/lum.hlp");
    ASSERT_TRUE(in);
    std::string line, all;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The viewer reads 63 characters per display line; longer lines would wrap mid-word.
        EXPECT_LE(line.size(), 63u) << "line " << number;
        for (char c : line) EXPECT_TRUE(c >= 32 && c < 127) << "line " << number;
        all += line + "\n";
    }
    EXPECT_GT(number, 25);
    for (const char* key : {"F1 ", "F2 ", "F3 ", "F4 ", "F5 ", "F6 ", "F7 ", "F8 ", "F9 ", "F10 ", "Esc", "Alt+T"})
        EXPECT_NE(all.find(key), std::string::npos) << key;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(DeliveredHelpFile, ExplainsEveryMenuItemAndEveryShortcutWithAModifier) {
    const std::string help = readAll(std::string(LUM_SOURCE_DIR) + "/resources/lum.hlp");
    std::istringstream menu(readAll(std::string(LUM_SOURCE_DIR) + "/resources/lum.mnu"));
    std::string line;
    std::getline(menu, line);  // titles
    std::istringstream titles(line);
    for (std::string title; titles >> title;) EXPECT_NE(help.find(title + " menu"), std::string::npos) << title;
    std::getline(menu, line);  // ignored
    int items = 0;
    while (std::getline(menu, line)) {
        const size_t space = line.find(' ');
        if (space == std::string::npos || line.compare(0, space, "127") == 0) continue;
        // The item's text, without the key shown at its end.
        std::string text = line.substr(space + 1);
        text = text.substr(0, text.find("  "));
        ++items;
        EXPECT_NE(help.find(text), std::string::npos) << text;
    }
    EXPECT_GT(items, 30);
    for (const char* key :
         {"Ctrl+R", "Ctrl+X", "Ctrl+Y", "Alt+E", "Alt+L", "Alt+P", "Alt+X", "Alt+Y", "Space", "Enter"})
        EXPECT_NE(help.find(key), std::string::npos) << key;
}

std::vector<std::string> helpLines() {
    std::ifstream in(std::string(LUM_SOURCE_DIR) + "/resources/lum.hlp");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string withoutTrailingBlanks(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The shipped file as the help window shows it, page by page: every file line is one row of
// the window, whole, in order (a line wider than the window would split into two rows and push
// every later line down one).
TEST(DeliveredHelpFile, EveryLineIsShownWholeOnARowOfItsOwn) {
    constexpr uint16_t PG_DN = 0x5100;
    constexpr int COL = 8, FIRST_ROW = 5, CELLS = 64;
    const std::vector<std::string> lines = helpLines();
    ASSERT_GT(lines.size(), size_t(lum::ui::HELP_PAGE_LINES));
    std::vector<std::string> shown;
    const int pages = int((lines.size() + lum::ui::HELP_PAGE_LINES - 1) / lum::ui::HELP_PAGE_LINES);
    for (int page = 0; page < pages; ++page) {
        lum::ui::test::UiRig rig;
        for (int k = 0; k < page; ++k) rig.backend.key(PG_DN);
        std::string dataFilePath = std::string(LUM_SOURCE_DIR) + "/resources/lum";
        EXPECT_THROW(lum::ui::showHelp(rig.ui, dataFilePath), lum::platform::QuitRequest);
        std::vector<std::string> rows;
        for (int k = 0; k < lum::ui::HELP_PAGE_LINES; ++k) rows.push_back(rig.cells(COL, FIRST_ROW + k, CELLS));
        shown.insert(shown.end(), rows.begin(), rows.end());
    }
    for (size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE("line " + std::to_string(k + 1));
        ASSERT_LT(k, shown.size());
        EXPECT_EQ(shown[k].back(), ' ') << "the window's last cell stays blank";
        EXPECT_EQ(withoutTrailingBlanks(shown[k]), withoutTrailingBlanks(lines[k]));
    }
    for (size_t k = lines.size(); k < shown.size(); ++k) EXPECT_EQ(withoutTrailingBlanks(shown[k]), "") << k;
}

// Each menu item with a shortcut key is described on a line that begins with the item's text
// and names its key on that same line, as the menu shows them side by side.
TEST(DeliveredHelpFile, EachMenuKeyStandsOnTheLineOfItsItem) {
    const std::vector<std::string> help = helpLines();
    std::ifstream menu(std::string(LUM_SOURCE_DIR) + "/resources/lum.mnu");
    std::string line;
    std::getline(menu, line);  // titles
    std::getline(menu, line);  // ignored
    int keyed = 0;
    while (std::getline(menu, line)) {
        const size_t space = line.find(' ');
        if (space == std::string::npos || line.compare(0, space, "127") == 0) continue;
        const std::string item = line.substr(space + 1);
        const size_t gap = item.find("  ");
        if (gap == std::string::npos) continue;  // no key shown
        const std::string text = item.substr(0, gap);
        const std::string key = item.substr(item.find_first_not_of(' ', gap));
        ++keyed;
        SCOPED_TRACE(text);
        bool found = false;
        for (const std::string& h : help) {
            if (h.rfind("  " + text, 0) != 0) continue;
            const std::string after = h.substr(2 + text.size());
            if (!after.empty() && after.rfind("  ", 0) != 0 && after.rfind(" " + key, 0) != 0) continue;  // longer name
            found = true;
            EXPECT_NE((after + " ").find(" " + key + " "), std::string::npos) << h;
            break;
        }
        EXPECT_TRUE(found);
    }
    EXPECT_GT(keyed, 20);
}

}  // namespace
