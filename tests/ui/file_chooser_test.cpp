// The file chooser: row formats, the first-letter sort, and choosing, paging and navigating in
// a real directory tree.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "ui/file_chooser.h"
#include "ui/list_box.h"
#include "ui_rig.h"

namespace lum::ui {
namespace {

using platform::BUTTON_LEFT;
using test::UiRig;
namespace fs = std::filesystem;

uint16_t dosDate(int year, int month, int day) { return uint16_t(((year - 1980) << 9) | (month << 5) | day); }

platform::DirEntry fileEntry(std::string name, uint32_t size, uint16_t date) {
    platform::DirEntry e;
    e.name = std::move(name);
    e.size_bytes = size;
    e.dosDate = date;
    return e;
}

TEST(ChooserRows, FileRowsShowNameSizeAndDate) {
    struct Case {
        const char* name;
        uint32_t size;
        uint16_t date;
        std::string row;
    };
    const Case cases[] = {
        {"PLAN.DWG", 1234, dosDate(1995, 3, 15), " PLAN        1234 03-15-95\n"},
        {"A.DWG", 7, dosDate(2003, 1, 2), " A              7 01-02-03\n"},
        {"house plan.v2.dwg", 99999999, dosDate(2024, 12, 31), " house pl99999999 12-31-24\n"},
        {"big.dwg", 4294967295u, dosDate(1980, 1, 1), " big   4294967295 01-01-80\n"},
        {"no extension", 0, dosDate(2000, 6, 9), " no exten       0 06-09-00\n"},
        {"line\nfeed.dwg", 1, dosDate(2000, 6, 9), " line?fee       1 06-09-00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string row = fileRow(fileEntry(c.name, c.size, c.date));
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(row.size(), size_t(FILE_ROW_WIDTH));
    }
}

TEST(ChooserRows, DirectoryRowsShowTwelveCharactersOfTheName) {
    EXPECT_EQ(directoryRow(fileEntry("..", 0, 0)), " ..          \n");
    EXPECT_EQ(directoryRow(fileEntry("drawings of 2024", 0, 0)), " drawings of \n");
}

TEST(ChooserSort, RowsAreOrderedByTheirFirstLetterOnlyAndMarkedInTheSource) {
    struct Case {
        const char* name;
        std::vector<std::string> names;  // in search order
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {"ties keep the search order", {"ZETA", "ALPHA", "ABC"}, {"ALPHA", "ABC", "ZETA"}},
        {"the parent first", {"0DAYS", "ARCHIVE", "..", "sub"}, {"..", "0DAYS", "ARCHIVE", "sub"}},
        {"names outside the sorted codes follow", {"\xC3\xA9t\xC3\xA9", "B", "A"}, {"A", "B", "\xC3\xA9t\xC3\xA9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string src, expected;
        for (const std::string& n : c.names) src += directoryRow(fileEntry(n, 0, 0));
        for (const std::string& n : c.sorted) expected += directoryRow(fileEntry(n, 0, 0));
        std::string dst(src.size(), '#');
        sortRowsByFirstLetter(dst, src, DIR_ROW_WIDTH, int(c.names.size()));
        EXPECT_EQ(dst, expected);
        for (size_t k = 0; k < c.names.size(); ++k) EXPECT_EQ(src[k * DIR_ROW_WIDTH + 1], char(127)) << k;
    }
}

// A directory tree made for one test, current while the test runs:
//   F01.dwg ... F30.dwg (F07.dwg dated 15 March 1995, 1234 bytes), notes.txt, .hidden.dwg,
//   broken.dwg (a link to nothing), sub/ with "inner drawing.dwg" and OTHER.DWG.
struct ChooserTree {
    fs::path root = fs::temp_directory_path() / ("lum_chooser_" + std::to_string(getpid()));
    fs::path before = fs::current_path();

    explicit ChooserTree(int files = 30) {
        fs::create_directories(root / "sub");
        for (int k = 1; k <= files; ++k) {
            char name[16];
            std::snprintf(name, sizeof name, "F%02d.dwg", k);
            std::ofstream(root / name) << std::string(size_t(k), 'x');
        }
        std::ofstream(root / "notes.txt") << "x";
        std::ofstream(root / ".hidden.dwg") << "x";
        fs::create_symlink(root / "missing", root / "broken.dwg");
        std::ofstream(root / "sub" / "inner drawing.dwg") << "x";
        std::ofstream(root / "sub" / "OTHER.DWG") << "x";
        fs::current_path(root);
    }
    ~ChooserTree() {
        fs::current_path(before);
        fs::remove_all(root);
    }
    void date(const char* name, int year, int month, int day, size_t size) {
        std::ofstream(root / name) << std::string(size, 'x');
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = 12;
        local.tm_isdst = -1;
        const utimbuf times{std::mktime(&local), std::mktime(&local)};
        utime((root / name).c_str(), &times);
    }
};

struct ChooserRig : UiRig {
    std::string path;
    // Cursor onto line (1-based) of the file, directory or drive box.
    void fileLine(int line) { moveTo(cellX(FILE_BOX_COL + 3), cellY(CHOOSER_BOX_ROW + line - 1)); }
    void dirLine(int line) { moveTo(cellX(DIR_BOX_COL + 3), cellY(CHOOSER_BOX_ROW + line - 1)); }
    void driveLine(int line) { moveTo(cellX(DRIVE_BOX_COL + 1), cellY(CHOOSER_BOX_ROW + line - 1)); }
    bool run() { return chooseFile(ui, path, "*.DWG"); }
    void runOut() { EXPECT_THROW(run(), platform::QuitRequest); }
    std::string fileText(int line) const { return cells(FILE_BOX_COL, CHOOSER_BOX_ROW + line - 1, FILE_ROW_WIDTH - 1); }
    std::string dirText(int line) const { return cells(DIR_BOX_COL, CHOOSER_BOX_ROW + line - 1, DIR_ROW_WIDTH - 1); }
};

std::string arrow(int width, uint8_t code) {
    std::string s(size_t(width - 1), ' ');
    s[size_t(width / 2)] = char(code);
    return s;
}

TEST(ChooseFile, ThirtyFilesPageWithTheArrowLines) {
    const ChooserTree tree;
    {
        ChooserRig rig;
        rig.moveTo(600, 300);
        rig.runOut();
        EXPECT_EQ(rig.fileText(1).substr(0, 9), " F01     ");
        EXPECT_EQ(rig.fileText(25).substr(0, 9), " F25     ");
        EXPECT_EQ(rig.fileText(26), arrow(FILE_ROW_WIDTH, DOWN_ARROW_CODE));
    }
    {
        ChooserRig rig;
        rig.fileLine(26);
        rig.backend.click(BUTTON_LEFT);
        rig.moveTo(600, 300);
        rig.runOut();
        EXPECT_EQ(rig.fileText(1), arrow(FILE_ROW_WIDTH, UP_ARROW_CODE));
        EXPECT_EQ(rig.fileText(2).substr(0, 9), " F26     ");
        EXPECT_EQ(rig.fileText(6).substr(0, 9), " F30     ");
    }
    {
        ChooserRig rig;
        rig.fileLine(26);
        rig.backend.click(BUTTON_LEFT);
        rig.fileLine(3);
        rig.backend.click(BUTTON_LEFT);
        EXPECT_TRUE(rig.run());
        EXPECT_EQ(rig.path, "F27.dwg");
        EXPECT_EQ(rig.screen.state.saveStackTop, 0);
    }
}

TEST(ChooseFile, AFileRowShowsTheSizeAndDateOfTheHostFile) {
    ChooserTree tree(3);
    tree.date("F02.dwg", 1995, 3, 15, 1234);
    ChooserRig rig;
    int fileLines = -1;
    rig.backend.onPoll = [&](platform::FakeBackend&) {
        if (rig.ui.openBoxes[0].data() != nullptr) fileLines = decodeBoxHeader(rig.ui.openBoxes[0]).lines();
    };
    rig.moveTo(600, 300);
    rig.runOut();
    EXPECT_EQ(rig.fileText(2), " F02         1234 03-15-95");
    // Not the text file, the hidden drawing nor the link to nothing.
    EXPECT_EQ(fileLines, 3);
}

TEST(ChooseFile, TheParentComesFirstAndADirectoryIsEnteredByItsRow) {
    const ChooserTree tree;
    ChooserRig rig;
    rig.dirLine(2);
    rig.backend.click(BUTTON_LEFT);
    rig.moveTo(600, 300);
    rig.runOut();
    EXPECT_EQ(fs::current_path(), tree.root / "sub");
    EXPECT_EQ(rig.dirText(1), " ..          ");
    // Both names match "*.DWG" (capitals sort first); the row shows as much of the long name as
    // it holds.
    EXPECT_EQ(rig.fileText(1).substr(0, 9), " OTHER   ");
    EXPECT_EQ(rig.fileText(2).substr(0, 9), " inner dr");
}

TEST(ChooseFile, TheChosenRowGivesTheRealNameOfItsFile) {
    const ChooserTree tree;
    ChooserRig rig;
    rig.dirLine(2);  // sub
    rig.backend.click(BUTTON_LEFT);
    rig.fileLine(2);
    rig.backend.key(0x011B);  // a key on a line acts on it, Esc too
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(rig.path, "inner drawing.dwg");
    EXPECT_TRUE(fs::exists(rig.path));
}

TEST(ChooseFile, ParentAndDriveRowsRebuildTheLists) {
    const ChooserTree tree;
    ChooserRig rig;
    rig.dirLine(2);  // into sub
    rig.backend.click(BUTTON_LEFT);
    rig.dirLine(1);  // .. back out
    rig.backend.click(BUTTON_LEFT);
    rig.driveLine(1);  // C:, the one drive: the lists are built again where we are
    rig.backend.click(BUTTON_LEFT);
    rig.fileLine(4);
    rig.backend.click(BUTTON_LEFT);
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(rig.path, "F04.dwg");
    EXPECT_EQ(fs::current_path(), tree.root);
}

TEST(ChooseFile, TheDriveBoxShowsOnlyDriveC) {
    const ChooserTree tree;
    ChooserRig rig;
    rig.moveTo(600, 300);
    rig.runOut();
    EXPECT_EQ(rig.cells(DRIVE_BOX_COL, CHOOSER_BOX_ROW, 3), " C:");
    EXPECT_EQ(rig.cellBackground(DRIVE_BOX_COL, CHOOSER_BOX_ROW + 1), 0) << "one line only";
}

TEST(ChooseFile, ClicksAndKeysOffTheBoxesOrTheMenuBarCancel) {
    const ChooserTree tree;
    struct Case {
        const char* name;
        void (*input)(ChooserRig&);
    };
    const Case cases[] = {
        {"click outside",
         [](ChooserRig& r) {
             r.moveTo(600, 300);
             r.backend.click(BUTTON_LEFT);
         }},
        {"key outside",
         [](ChooserRig& r) {
             r.moveTo(600, 300);
             r.backend.key(0x1C0D);
         }},
        {"cursor onto the menu bar", [](ChooserRig& r) { r.moveTo(100, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChooserRig rig;
        c.input(rig);
        EXPECT_FALSE(rig.run());
        EXPECT_EQ(rig.screen.state.saveStackTop, 0);
        EXPECT_EQ(rig.ui.openBoxes[0].data(), nullptr);
    }
}

TEST(ChooseFile, UnreadableFilesAreNotListed) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    ChooserTree tree(2);
    chmod("F01.dwg", 0);
    ChooserRig rig;
    rig.moveTo(600, 300);
    rig.runOut();
    EXPECT_EQ(rig.fileText(1).substr(0, 9), " F02     ");
}

}  // namespace
}  // namespace lum::ui
