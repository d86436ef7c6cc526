// The delivered lum.hlp: each line fits one row of the help window, and the keys are all there.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace
