// The file chooser: row formats, the first-letter sort, and choosing, paging and navigating in
// a real directory tree.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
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

platform::DirEntry fileEntry(std::string name, uint64_t size, uint16_t date) {
    platform::DirEntry e;
    e.name = std::move(name);
    e.size_bytes = size;
    e.dosDate = date;
    return e;
}

TEST(ChooserRows, FileRowsShowNameSizeAndDateInTheirLayout) {
    const ChooserLayout least{};
    struct Case {
        const char* name;
        uint64_t size;
        uint16_t date;
        ChooserLayout layout;
        std::string row;
    };
    const Case cases[] = {
        {"PLAN.DWG", 1234, dosDate(1995, 3, 15), least, " PLAN        1234 03-15-95\n"},
        {"A.DWG", 7, dosDate(2003, 1, 2), least, " A              7 01-02-03\n"},
        {"house plan.v2.dwg", 99999999, dosDate(2024, 12, 31), least, " hou~.v2 99999999 12-31-24\n"},
        {"house plan.v2.dwg", 1, dosDate(2024, 12, 31), chooserLayout(13, 1, 0), " house plan.v2        1 12-31-24\n"},
        {"no extension", 0, dosDate(2000, 6, 9), least, " no ~ion        0 06-09-00\n"},
        {"line\nfeed.dwg", 1, dosDate(2000, 6, 9), chooserLayout(9, 1, 0), " line?feed        1 06-09-00\n"},
        // Sizes of 4 GiB and more keep all their digits; the size column widens for them.
        {"big.dwg", 4294967295u, dosDate(1980, 1, 1), chooserLayout(3, 11, 0), " big      4294967295 01-01-80\n"},
        {"huge.dwg", 68719476736u, dosDate(1980, 1, 1), chooserLayout(4, 11, 0), " huge    68719476736 01-01-80\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string row = fileRow(fileEntry(c.name, c.size, c.date), c.layout);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(row.size(), size_t(c.layout.fileWidth));
    }
}

TEST(ChooserRows, DirectoryRowsFitTheirPlaces) {
    EXPECT_EQ(directoryRow(fileEntry("..", 0, 0)), " ..          \n");
    EXPECT_EQ(directoryRow(fileEntry("drawings of 2024", 0, 0)), " drawin~ 2024\n");
    EXPECT_EQ(directoryRow(fileEntry("drawings of 2024", 0, 0), chooserLayout(0, 0, 16)), " drawings of 2024\n");
}

TEST(ChooserRows, ANameThatDoesNotFitKeepsItsStartAndItsEnd) {
    struct Case {
        std::string_view name;
        size_t places;
        std::string shown;
    };
    const Case cases[] = {
        {"plan", 6, "plan  "},
        {"plan-07", 7, "plan-07"},
        {"project-floor-001", 9, "proj~-001"},
        {"project-floor-001", 10, "proje~-001"},
        {"tab\tbed", 3, "t~d"},
        {"tab\tbed", 7, "tab?bed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownName(c.name, c.places), c.shown);
    }
}

TEST(ChooserLayout, FileBoxWidensFirstAndTheBoxesEndOnTheScreen) {
    struct Case {
        const char* what;
        size_t fileName, sizeDigits, dirName;
        int fileWidth, dirWidth;
    };
    const Case cases[] = {
        {"short names keep the least widths", 3, 4, 2, 27, 14},
        {"a file name of 30 widens the file box", 30, 4, 2, 50, 14},
        {"a 12-digit size widens the size column", 3, 12, 2, 31, 14},
        {"file names too long for the screen", 60, 4, 2, 55, 14},
        {"long directory names take the rest", 3, 4, 40, 27, 42},
        {"both too long: directories keep 24 places", 60, 4, 40, 43, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChooserLayout layout = chooserLayout(c.fileName, c.sizeDigits, c.dirName);
        EXPECT_EQ(layout.fileWidth, c.fileWidth);
        EXPECT_EQ(layout.dirWidth, c.dirWidth);
        EXPECT_EQ(layout.dirCol, FILE_BOX_COL + layout.fileWidth + 1);
        EXPECT_EQ(layout.driveCol, layout.dirCol + layout.dirWidth + 1);
        EXPECT_LE(layout.driveCol + DRIVE_ROW_WIDTH, CHOOSER_LAST_COL);
        EXPECT_GE(layout.fileNamePlaces(), FILE_NAME_MIN_PLACES);
    }
}

TEST(ChooserSort, RowsAreOrderedByTheirFirstLetterThenByNameWithoutCase) {
    struct Case {
        const char* what;
        std::vector<std::string> names;  // in search order
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {"ties by name", {"ZETA", "ALPHA", "ABC"}, {"ABC", "ALPHA", "ZETA"}},
        {"ties without regard to case", {"Fb", "FA", "fz", "Fc"}, {"FA", "Fb", "Fc", "fz"}},
        {"the same name in two cases", {"Ab", "AB"}, {"AB", "Ab"}},
        {"the parent first", {"0DAYS", "ARCHIVE", "..", "sub"}, {"..", "0DAYS", "ARCHIVE", "sub"}},
        {"names outside the sorted codes follow", {"\xC3\xA9t\xC3\xA9", "B", "A"}, {"A", "B", "\xC3\xA9t\xC3\xA9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> sorted;
        for (int k : firstLetterOrder(c.names)) sorted.push_back(c.names[size_t(k)]);
        EXPECT_EQ(sorted, c.sorted);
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
    ChooserLayout layout;  // the layout of the directory the line helpers point into
    // Cursor onto line (1-based) of the file, directory or drive box.
    void fileLine(int line) { moveTo(cellX(FILE_BOX_COL + 3), cellY(CHOOSER_BOX_ROW + line - 1)); }
    void dirLine(int line) { moveTo(cellX(layout.dirCol + 3), cellY(CHOOSER_BOX_ROW + line - 1)); }
    void driveLine(int line) { moveTo(cellX(layout.driveCol + 1), cellY(CHOOSER_BOX_ROW + line - 1)); }
    bool run() { return chooseFile(ui, path, "*.DWG"); }
    void runOut() { EXPECT_THROW(run(), platform::QuitRequest); }
    std::string fileText(int line) const {
        return cells(FILE_BOX_COL, CHOOSER_BOX_ROW + line - 1, layout.fileWidth - 1);
    }
    std::string dirText(int line) const {
        return cells(layout.dirCol, CHOOSER_BOX_ROW + line - 1, layout.dirWidth - 1);
    }
    std::string directoryLine() const { return cells(FILE_BOX_COL, DIRECTORY_LINE_ROW, TEXT_COLUMNS - FILE_BOX_COL); }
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
        EXPECT_EQ(rig.fileText(26), arrow(rig.layout.fileWidth, DOWN_ARROW_CODE));
    }
    {
        ChooserRig rig;
        rig.fileLine(26);
        rig.backend.click(BUTTON_LEFT);
        rig.moveTo(600, 300);
        rig.runOut();
        EXPECT_EQ(rig.fileText(1), arrow(rig.layout.fileWidth, UP_ARROW_CODE));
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
    rig.layout = chooserLayout(13, 1, 2);  // "inner drawing" widens the file box
    EXPECT_EQ(rig.dirText(1), " ..          ");
    // Both names match "*.DWG" (capitals sort first); the long name is shown whole.
    EXPECT_EQ(rig.fileText(1).substr(0, 15), " OTHER         ");
    EXPECT_EQ(rig.fileText(2).substr(0, 15), " inner drawing ");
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
    rig.layout = chooserLayout(13, 1, 2);  // the boxes of sub
    rig.dirLine(1);                        // .. back out
    rig.backend.click(BUTTON_LEFT);
    rig.layout = ChooserLayout{};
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
    EXPECT_EQ(rig.cells(rig.layout.driveCol, CHOOSER_BOX_ROW, 3), " C:");
    EXPECT_EQ(rig.cellBackground(rig.layout.driveCol, CHOOSER_BOX_ROW + 1), 0) << "one line only";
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

// A directory of its own for one test, current while the test runs, with the named files.
struct NamedTree {
    fs::path root = fs::temp_directory_path() / ("lum_chooser_named_" + std::to_string(getpid()));
    fs::path before = fs::current_path();

    explicit NamedTree(const std::vector<std::string>& names) {
        fs::create_directories(root);
        for (const std::string& name : names) std::ofstream(root / name) << "x";
        fs::current_path(root);
    }
    ~NamedTree() {
        fs::current_path(before);
        fs::remove_all(root);
    }
};

std::vector<std::string> numberedNames(const char* format, int count) {
    std::vector<std::string> names;
    for (int k = 1; k <= count; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, format, k);
        names.emplace_back(name);
    }
    return names;
}

TEST(ChooseFile, LongNamesShowWholeOrByTheirTwoEndsUnderTheCurrentDirectory) {
    const std::string longest = "mjs-AC1009-header-table_linetype_items-with-a-long-tail-LT3";  // 59
    const NamedTree tree({"project-floor-001.dwg", "project-floor-002.dwg", longest + ".DWG"});
    ChooserRig rig;
    rig.layout = chooserLayout(longest.size(), 1, 2);
    rig.moveTo(600, 400);
    rig.runOut();
    const std::string shownDirectory = " " + tree.root.string();
    EXPECT_EQ(rig.directoryLine().substr(0, shownDirectory.size() + 1), shownDirectory + " ");
    // Sorted by first letter, ties by name: the long mjs- name first, then the two floors.
    const size_t places = size_t(rig.layout.fileNamePlaces());
    EXPECT_EQ(rig.fileText(1).substr(0, places + 1), " " + shownName(longest, places));
    EXPECT_NE(rig.fileText(1).find("mjs-AC1009-header~"), std::string::npos) << rig.fileText(1);
    EXPECT_NE(rig.fileText(1).find("~h-a-long-tail-LT3 "), std::string::npos) << rig.fileText(1);
    EXPECT_EQ(rig.fileText(2).substr(0, 19), " project-floor-001 ");
    EXPECT_EQ(rig.fileText(3).substr(0, 19), " project-floor-002 ");
    EXPECT_EQ(rig.dirText(1), " ..          ");
    EXPECT_EQ(rig.cells(rig.layout.driveCol, CHOOSER_BOX_ROW, 3), " C:");

    ChooserRig chooser;
    chooser.layout = rig.layout;
    chooser.fileLine(1);
    chooser.backend.click(BUTTON_LEFT);
    EXPECT_TRUE(chooser.run());
    EXPECT_EQ(chooser.path, longest + ".DWG");
    EXPECT_EQ(chooser.screen.state.saveStackTop, 0) << "the directory line is restored too";
}

// The widest boxes, both full, with the directory line: every area behind them is saved (none
// refused) and restored.
TEST(ChooseFile, TheWidestFullBoxesAreSavedAndRestoredWhole) {
    const NamedTree tree(numberedNames("a-drawing-with-a-name-far-too-long-for-its-box-%03d.dwg", 30));
    for (int k = 0; k < 30; ++k)
        fs::create_directory(tree.root / ("a-directory-with-a-long-name-" + std::to_string(k)));
    ChooserRig rig;
    rig.layout = chooserLayout(52, 1, 31);
    int refused = -1;
    int saved = 0;
    std::string firstDirLine;
    rig.backend.onPoll = [&](platform::FakeBackend&) {
        refused = rig.screen.refusedSaves;
        saved = std::max(saved, int(rig.screen.state.saveStackTop));
        if (rig.screen.state.saveStackTop > 0) firstDirLine = rig.dirText(1);
    };
    rig.dirLine(26);  // the directory box's down arrow: the box stays full
    rig.backend.click(BUTTON_LEFT);
    rig.moveTo(600, 450);
    rig.backend.click(BUTTON_LEFT);
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(refused, 0);
    EXPECT_GT(saved, 0);
    EXPECT_EQ(rig.screen.state.saveStackTop, 0);
    EXPECT_EQ(rig.layout.fileWidth + rig.layout.dirWidth, CHOOSER_LAST_COL - FILE_BOX_COL - 2 - DRIVE_ROW_WIDTH);
    EXPECT_EQ(firstDirLine, arrow(rig.layout.dirWidth, UP_ARROW_CODE)) << "the second page of directories";
}

TEST(ChooseFile, AThousandFilesPageToTheirEnd) {
    const NamedTree tree(numberedNames("plan-%04d.dwg", 1000));
    // Page 1 holds rows 0-24, each further page 24 rows: after 41 pages forward the last page
    // shows rows 985-999 under the up arrow and no down arrow.
    ChooserRig rig;
    rig.layout = chooserLayout(9, 1, 2);
    for (int page = 0; page < 41; ++page) {
        rig.fileLine(26);
        rig.backend.click(BUTTON_LEFT);
    }
    rig.fileLine(16);
    rig.runOut();
    EXPECT_EQ(rig.fileText(1), arrow(rig.layout.fileWidth, UP_ARROW_CODE));
    EXPECT_EQ(rig.fileText(2).substr(0, 11), " plan-0986 ");
    EXPECT_EQ(rig.fileText(16).substr(0, 11), " plan-1000 ");
    EXPECT_EQ(rig.cellBackground(FILE_BOX_COL, CHOOSER_BOX_ROW + 16), 0) << "no line after the last row";

    ChooserRig chooser;
    chooser.layout = rig.layout;
    for (int page = 0; page < 41; ++page) {
        chooser.fileLine(26);
        chooser.backend.click(BUTTON_LEFT);
    }
    chooser.fileLine(16);
    chooser.backend.click(BUTTON_LEFT);
    EXPECT_TRUE(chooser.run());
    EXPECT_EQ(chooser.path, "plan-1000.dwg");
}

TEST(ChooseFile, PastTheLimitALastRowSaysHowManyAreLeftOut) {
    const int extra = 3;
    const NamedTree tree(numberedNames("%05d.dwg", MAX_LIST_ENTRIES + extra));
    // 10 000 rows: page 1 rows 0-24, then 24 rows a page; the left-out row is row 10 000.
    const int pages = (MAX_LIST_ENTRIES + 1 - 25 + 23) / 24;
    const int lastLine = MAX_LIST_ENTRIES + 1 - (25 + 24 * (pages - 1)) + 1;
    ChooserRig rig;
    rig.layout = chooserLayout(5, 1, 2);
    for (int page = 0; page < pages; ++page) {
        rig.fileLine(26);
        rig.backend.click(BUTTON_LEFT);
    }
    rig.fileLine(lastLine);
    rig.backend.click(BUTTON_LEFT);  // the left-out row chooses nothing
    rig.moveTo(600, 400);
    rig.runOut();
    EXPECT_EQ(rig.fileText(lastLine - 1).substr(0, 7), " 10000 ");
    EXPECT_EQ(rig.fileText(lastLine).substr(0, 18), " 3 more not listed");
    EXPECT_TRUE(rig.path.empty());
}

TEST(ChooseFile, ASizeOfFourGibibytesAndMoreIsShownWhole) {
    const NamedTree tree({"small.dwg"});
    const uint64_t size = (uint64_t(5) << 30) + 7;
    ASSERT_EQ(truncate("big.dwg", 0), -1);  // not there yet
    std::ofstream("big.dwg").close();
    if (truncate("big.dwg", off_t(size)) != 0) GTEST_SKIP() << "no sparse file of 5 GiB here";
    ChooserRig rig;
    rig.layout = chooserLayout(5, 10, 2);
    rig.moveTo(600, 400);
    rig.runOut();
    EXPECT_EQ(rig.fileText(1).substr(0, 19), " big     5368709127");
    EXPECT_EQ(rig.fileText(2).substr(0, 19), " small            1");
}

TEST(ChooseFile, ARemovedCurrentDirectoryStartsFromTheNearestOneAbove) {
    const NamedTree tree({"above.dwg"});
    fs::create_directories(tree.root / "gone" / "deeper");
    ChooserRig rig;
    ASSERT_TRUE(rig.machine.dos.changeDirectory((tree.root / "gone" / "deeper").string()));
    fs::remove_all(tree.root / "gone");
    rig.layout = chooserLayout(5, 1, 2);
    rig.moveTo(600, 400);
    rig.runOut();
    EXPECT_EQ(fs::current_path(), tree.root);
    EXPECT_EQ(rig.fileText(1).substr(0, 7), " above ");
    EXPECT_EQ(rig.dirText(1), " ..          ") << "the way up is open again";
    const std::string message = rig.rowText(0);
    EXPECT_NE(message.find("gone/deeper is gone: listing " + tree.root.string()), std::string::npos) << message;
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
