// The help window: paging a help file by keys and buttons, display lines of long file lines,
// closing, and a missing file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "ui/help_viewer.h"
#include "ui_rig.h"

namespace lum::ui {
namespace {

using test::UiRig;
namespace fs = std::filesystem;

constexpr uint16_t PG_DN = 0x5100, PG_UP = 0x4900, UP = 0x4800, DOWN = 0x5000, ESC = 0x011B, ENTER = 0x1C0D;
constexpr int FIRST_ROW = 5, COL = 8;

struct HelpRig : UiRig {
    fs::path dir = fs::temp_directory_path() / ("lum_help_" + std::to_string(getpid()));
    std::string dataFilePath = (dir / "lum").string();

    HelpRig() { fs::create_directories(dir); }
    ~HelpRig() { fs::remove_all(dir); }
    void writeHelp(const std::string& text) { std::ofstream(dir / "lum.hlp", std::ios::binary) << text; }
    HelpResult run() { return showHelp(ui, dataFilePath); }
    void runOut() { EXPECT_THROW(run(), platform::QuitRequest); }
    std::string row(int k) const { return cells(COL, FIRST_ROW + k, 64); }
};

std::string padded(std::string s) {
    s.resize(64, ' ');
    return s;
}

std::string thirtyLines() {
    std::string text;
    for (int k = 1; k <= 30; ++k) {
        char line[16];
        std::snprintf(line, sizeof line, "LINE%02d\n", k);
        text += line;
    }
    return text;
}

TEST(HelpPaging, KeysAndButtonsMoveThroughAThirtyLineFile) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        int buttons;              // 0 or the MouseButton bits of one click, after the keys
        std::string first, last;  // rows 1 and 25 of the window
    };
    const Case cases[] = {
        {"first page", {}, 0, "LINE01", "LINE25"},
        {"PgDn: lines 26-30 and blank rows", {PG_DN}, 0, "LINE26", ""},
        {"a further PgDn does nothing", {PG_DN, PG_DN}, 0, "LINE26", ""},
        {"PgUp returns to line 1", {PG_DN, PG_UP}, 0, "LINE01", "LINE25"},
        {"Up on the first page does nothing", {UP}, 0, "LINE01", "LINE25"},
        {"Down on a full page moves by one", {DOWN}, 0, "LINE02", "LINE26"},
        {"Down on a page that is not full", {PG_DN, DOWN}, 0, "LINE26", ""},
        {"PgUp from line 2 stops at line 1", {DOWN, PG_UP}, 0, "LINE01", "LINE25"},
        {"the left button pages forward", {}, platform::BUTTON_LEFT, "LINE26", ""},
        {"the right button pages back", {PG_DN}, platform::BUTTON_RIGHT, "LINE01", "LINE25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelpRig rig;
        rig.writeHelp(thirtyLines());
        for (uint16_t k : c.keys) rig.backend.key(k);
        if (c.buttons != 0) rig.backend.click(uint16_t(c.buttons));
        rig.runOut();
        EXPECT_EQ(rig.row(0), padded(c.first));
        EXPECT_EQ(rig.row(24), padded(c.last));
    }
}

TEST(HelpPaging, TheSecondPageShowsTheLastFiveLinesThenBlankRows) {
    HelpRig rig;
    rig.writeHelp(thirtyLines());
    rig.backend.key(PG_DN);
    rig.runOut();
    EXPECT_EQ(rig.row(4), padded("LINE30"));
    for (int k = 5; k < 25; ++k) EXPECT_EQ(rig.row(k), padded("")) << k;
    EXPECT_EQ(rig.cellBackground(COL, FIRST_ROW + 10), 8);
}

TEST(HelpLines, LongLinesAreSplitInto63CharacterPieces) {
    std::string hundred, sixtyThree(63, 'm');
    for (int k = 0; k < 100; ++k) hundred.push_back(char('a' + k % 26));
    HelpRig rig;
    // CR LF ends a line like LF; a tab shows as a blank.
    rig.writeHelp(hundred + "\r\n" + sixtyThree + "\nA\tB\r\n" + std::string(126, 'x') + "\nEND");
    rig.runOut();
    EXPECT_EQ(rig.row(0), padded(hundred.substr(0, 63)));
    EXPECT_EQ(rig.row(1), padded(hundred.substr(63)));
    EXPECT_EQ(rig.row(2), padded(sixtyThree)) << "a line of 63 characters is one display line";
    EXPECT_EQ(rig.row(3), padded("A B"));
    EXPECT_EQ(rig.row(4), padded(std::string(63, 'x')));
    EXPECT_EQ(rig.row(5), padded(std::string(63, 'x')));
    EXPECT_EQ(rig.row(6), padded("END"));
    EXPECT_EQ(rig.row(7), padded(""));
}

TEST(HelpClosing, AKeyWithAnAsciiCodeOrTheMenuBarClosesTheWindow) {
    struct Case {
        const char* name;
        void (*input)(HelpRig&);
    };
    const Case cases[] = {
        {"Esc", [](HelpRig& r) { r.backend.key(ESC); }},
        {"Enter", [](HelpRig& r) { r.backend.key(ENTER); }},
        {"a letter after paging",
         [](HelpRig& r) {
             r.backend.key(PG_DN);
             r.backend.key(0x1071);
         }},
        {"the cursor on the menu bar", [](HelpRig& r) { r.moveTo(100, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelpRig rig;
        rig.writeHelp(thirtyLines());
        const std::vector<uint8_t> before = rig.pixels(50, 50, 590, 380);
        c.input(rig);
        EXPECT_EQ(rig.run(), HelpResult::Closed);
        const std::vector<uint8_t> after = rig.pixels(50, 50, 590, 380);
        EXPECT_EQ(after, before);
        EXPECT_EQ(rig.screen.state.saveStackTop, 0);
    }
}

TEST(HelpMissing, AMissingFileIsReportedWithItsPathAndNothingIsDrawn) {
    HelpRig rig;
    rig.backend.key(ESC);
    EXPECT_EQ(rig.run(), HelpResult::FileMissing);
    EXPECT_EQ(rig.dataFilePath, (rig.dir / "lum.hlp").string());
    const platform::FatalExit end = helpFileMissing(rig.dataFilePath);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.message, "File " + rig.dataFilePath + " not found");
    EXPECT_EQ(rig.screen.state.saveStackTop, 0);
    EXPECT_FALSE(rig.backend.allTaken()) << "no input was waited for";
}

}  // namespace
}  // namespace lum::ui
