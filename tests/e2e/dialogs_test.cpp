// The dialogs end to end: File > Open by mouse, the recent-file list, the font-directory prompt
// of a first run, help, about, and resource files missing while the viewer runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/settings_image.h"
#include "e2e/viewer_run.h"
#include "shell/settings.h"
#include "ui/about_box.h"

namespace lum::e2e {
namespace {

namespace fs = std::filesystem;

const std::string DRAWING_3D = std::string(LUM_SHARED_DIR) + "/dwg/libredwg-r11-entities-3d.dwg";
const std::string HINT = "    ***  Open AutoCAD r.12  DWG file using FILE menu option  ***";
const std::string MISSING_FILE = "       ***  Fatal Error opening File  ***";

// Pointer positions (drawing-area pixels) inside text cells.
int cellX(int col) { return 8 * col + 4; }
int cellY(int row) { return row == 0 ? 2 : 12 * row - 4; }
std::string moveTo(int col, int row) {
    return "move " + std::to_string(cellX(col)) + " " + std::to_string(cellY(row)) + "\n";
}
// Opens the menu under the title at col and clicks its item on text row itemRow.
std::string menuItem(int titleCol, int itemRow) {
    return moveTo(titleCol, 0) + "motion 1 1\n" + moveTo(titleCol, itemRow) + "click left\n";
}
constexpr int FILE_TITLE = 2, OPTIONS_TITLE = 31;

std::string padded(std::string_view text, size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

// The display lines of a help file: each file line in pieces of 63 characters.
std::vector<std::string> helpDisplayLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (size_t at = 0; at == 0 || at < line.size(); at += 63) lines.push_back(line.substr(at, 63));
    }
    return lines;
}

// A drawing in a directory of its own below the program directory, opened through File > Open
// by mouse: the directory box, then the file box of that directory. The recent entry it leaves
// reopens it from the list in the next run, which starts in the program directory.
TEST(Dialogs, OpenByMouseInAnotherDirectoryThenReopenFromTheRecentList) {
    ViewerRun viewer;
    const fs::path drawings = viewer.dir() / "drawings";
    fs::create_directories(drawings);
    fs::copy_file(DRAWING_3D, drawings / "Plan.dwg");
    char size[16];
    std::snprintf(size, sizeof size, "%8ld", long(fs::file_size(DRAWING_3D)));

    const std::string open = menuItem(FILE_TITLE, 1) + "row 0\nrow 4\n" +  // 0, 1: the chooser: ".." then "drawings"
                             moveTo(34, 4) +
                             "click left\n"
                             "row 3\n" +  // 2: the file box of drawings/
                             moveTo(6, 3) +
                             "click left\n"
                             "row 38\n";  // 3: the drawing is shown
    ASSERT_EQ(viewer.run(open), 0);
    ASSERT_EQ(viewer.lines().size(), 4u);
    EXPECT_NE(viewer.row(0).find("Action: Open File with Automatic Recognition of 3D/2D space"), std::string::npos)
        << viewer.row(0);
    EXPECT_EQ(field(viewer.row(1), 33, 8), "drawings");
    EXPECT_EQ(field(viewer.row(2), 5, 8), "Plan    ");
    EXPECT_EQ(field(viewer.row(2), 13, 8), size);
    EXPECT_EQ(field(viewer.row(3), 3, 3), "3D ");
    EXPECT_EQ(field(viewer.row(3), 44, 9), "Plan.dwg ");
    const auto opened = settingsOf(viewer.file("lum.ini"));
    EXPECT_EQ(opened.recentFiles[0].directoryText(), "C:" + drawings.string());
    EXPECT_EQ(opened.recentFiles[0].nameText(), "Plan.dwg");

    // The pointer starts on the list's first row: it is taken off while the row is read.
    const std::string reopen = "move 600 300\nkey F4\nrow 0\nrow 4\n" + moveTo(8, 4) + "click left\nrow 38\n";
    ASSERT_EQ(viewer.run(reopen), 0);
    ASSERT_EQ(viewer.lines().size(), 3u);
    EXPECT_NE(viewer.row(0).find("Action: Open One of recently open files"), std::string::npos) << viewer.row(0);
    EXPECT_NE(viewer.row(1).find(" " + (drawings / "Plan.dwg").string() + " "), std::string::npos) << viewer.row(1);
    EXPECT_EQ(field(viewer.row(2), 3, 3), "3D ");
    EXPECT_EQ(field(viewer.row(2), 44, 9), "Plan.dwg ");
    const auto reopened = settingsOf(viewer.file("lum.ini"));
    EXPECT_EQ(reopened.recentFiles[0].directoryText(), "C:" + drawings.string());
    EXPECT_FALSE(reopened.recentFiles[1].used()) << "the same entry stays at the top";
}

// The drawings of a directory as the chooser lists them: base names (without the extension)
// of the files ending in .dwg in any case, by first character, ties by name without case.
std::vector<std::string> chooserOrder(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        std::string ext = e.path().extension().string();
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (e.is_regular_file() && ext == ".dwg") names.push_back(e.path().filename().string());
    }
    auto lowered = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        if (a[0] != b[0]) return a[0] < b[0];
        return lowered(a) != lowered(b) ? lowered(a) < lowered(b) : a < b;
    });
    return names;
}

// The chooser on the shared drawings (reached through a link beside the program): the directory
// is shown above the boxes, every name whole or by its two ends around "~", all of them over
// five pages, and the row chosen on the last page opens its drawing by its real name.
TEST(Dialogs, TheChooserShowsEveryNameOfTheSharedDrawingsAndOpensTheChosenOne) {
    ViewerRun viewer;
    const fs::path shared = fs::canonical(fs::path(LUM_SHARED_DIR) / "dwg");
    fs::create_directory_symlink(shared, viewer.dir() / "dwg");
    const std::vector<std::string> names = chooserOrder(shared);
    ASSERT_GT(names.size(), 97u);
    ASSERT_LE(names.size(), 121u) << "the script pages five times";
    constexpr int FILE_BOX_COL = 4, BOX_ROW = 3, VISIBLE = 25, PAGES = 5;

    // The cursor's crosshair is kept off the rows while they are read.
    const std::string away = moveTo(78, 37);
    std::string script = menuItem(FILE_TITLE, 1) + moveTo(35, 4) + "click left\n";  // ".." then "dwg"
    for (int page = 0; page < PAGES; ++page) {
        script += away + "row 1\n";
        for (int line = 1; line <= VISIBLE + 1; ++line) script += "row " + std::to_string(BOX_ROW + line - 1) + "\n";
        if (page + 1 < PAGES) script += moveTo(FILE_BOX_COL + 2, BOX_ROW + VISIBLE) + "click left\n";
    }
    // The last row of the last page: the page shows the up arrow and the rows from 25 + 3 * 24 on.
    const size_t firstOfLastPage = size_t(VISIBLE + (PAGES - 2) * (VISIBLE - 1));
    const int lastLine = int(names.size() - firstOfLastPage) + 1;
    script += moveTo(FILE_BOX_COL + 2, BOX_ROW + lastLine - 1) + "click left\nrow 38\n";
    ASSERT_EQ(viewer.run(script), 0);
    ASSERT_EQ(viewer.lines().size(), size_t(PAGES * (VISIBLE + 2) + 1));

    std::vector<std::string> shownRows;  // the file rows in the order the pages show them
    for (int page = 0; page < PAGES; ++page) {
        const size_t at = size_t(page * (VISIBLE + 2));
        EXPECT_EQ(field(viewer.row(at), FILE_BOX_COL, shared.string().size() + 2),
                  std::string(" ") + shared.c_str() + " ")
            << "page " << page;
        for (int line = 1; line <= VISIBLE; ++line) {
            if (page > 0 && line == 1) continue;  // the up arrow
            const std::string row = viewer.row(at + size_t(line));
            if (row.size() < 8 || row[size_t(FILE_BOX_COL)] != ' ' || row[size_t(FILE_BOX_COL) + 1] == ' ') continue;
            shownRows.push_back(row);
        }
    }
    ASSERT_EQ(shownRows.size(), names.size());
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string base = names[k].substr(0, names[k].rfind('.'));
        SCOPED_TRACE(names[k]);
        const std::string& row = shownRows[k];
        const size_t tilde = row.find('~', size_t(FILE_BOX_COL));
        // The name occupies the places from column 5; the size follows after one space.
        const size_t size = fs::file_size(shared / names[k]);
        const std::string sizeText = std::string(" ").append(std::to_string(size)).append(" ");
        const size_t sizeAt = row.find(sizeText, size_t(FILE_BOX_COL) + 1);
        ASSERT_NE(sizeAt, std::string::npos) << row;
        std::string shownName = row.substr(size_t(FILE_BOX_COL) + 1, sizeAt - size_t(FILE_BOX_COL) - 1);
        shownName.erase(shownName.find_last_not_of(' ') + 1);
        if (tilde == std::string::npos || tilde > sizeAt) {
            EXPECT_EQ(shownName, base) << row;
        } else {
            const std::string head = shownName.substr(0, shownName.find('~'));
            const std::string tail = shownName.substr(shownName.find('~') + 1);
            EXPECT_GT(head.size(), 10u) << row;
            EXPECT_GT(tail.size(), 10u) << row;
            EXPECT_EQ(base.substr(0, head.size()), head) << row;
            EXPECT_EQ(base.substr(base.size() - tail.size()), tail) << row;
        }
    }
    const std::string& chosen = names.back();
    const std::string status = viewer.row(viewer.lines().size() - 1);
    const std::string tail = chosen.substr(chosen.size() - 12);
    EXPECT_NE(status.find(tail), std::string::npos) << status << " for " << chosen;
    const auto settings = settingsOf(viewer.file("lum.ini"));
    EXPECT_EQ(settings.recentFiles[0].nameText(), chosen);
    EXPECT_EQ(settings.recentFiles[0].directoryText(), std::string("C:") + shared.c_str());
}

// Fault: an entry whose directory is gone opened the drawing of the same name in the current
// directory. It now gives the message of a drawing that cannot be opened, and the list stays.
TEST(Dialogs, RecentEntryWhoseDirectoryIsGoneGivesTheMissingFileMessage) {
    ViewerRun viewer;
    fs::copy_file(DRAWING_3D, viewer.dir() / "Plan.dwg");
    shell::SettingsBlock stored = settingsOf(viewer.file("lum.ini"));
    shell::rememberRecentFile(stored, shell::makeRecentFileEntry((viewer.dir() / "gone").string(), "Plan.dwg"));
    viewer.writeFile("lum.ini", bytesOf(stored));

    ASSERT_EQ(viewer.run("key F4\n" + moveTo(8, 4) + "click left\nrow 38\n"), 0);
    EXPECT_EQ(field(viewer.row(0), 15, MISSING_FILE.size()), MISSING_FILE);
    const auto after = viewer.file("lum.ini");
    EXPECT_EQ(bytesOf(settingsOf(after)), bytesOf(stored)) << "the list is as it was";
}

// A first run without lum.ini asks for the SHX font directory, showing the fonts directory
// beside the program; Enter accepts it when it holds txt.shx. Without the shipped fonts the
// same Enter is refused and the prompt stays.
TEST(Dialogs, FirstRunAsksForTheFontDirectoryAndEnterAcceptsTheShippedOne) {
    ViewerRun viewer;
    viewer.makeFirstRun();
    viewer.shipFonts();
    const std::string fonts = (viewer.dir() / "fonts/").string();
    ASSERT_LE(fonts.size(), 63u);
    ASSERT_EQ(viewer.run("row 5\nrow 7\nrow 9\nkey Enter\nrow 5\nrow 38\nkey Esc\n", {DRAWING_3D}), 0);
    ASSERT_EQ(viewer.lines().size(), 5u);
    EXPECT_EQ(field(viewer.row(0), 8, 64), "Enter Autocad SHX fonts directory:                              ");
    EXPECT_EQ(field(viewer.row(1), 8, fonts.size()), fonts);
    EXPECT_EQ(field(viewer.row(2), 7, 61), "  To turn OFF Autocad SHX fonts loading     Enter empty field");
    EXPECT_EQ(viewer.row(3).find("Enter Autocad"), std::string::npos) << "the prompt is closed";
    EXPECT_EQ(field(viewer.row(4), 3, 3), "3D ") << "the drawing opens after the prompt";
    const auto settings = settingsOf(viewer.file("lum.ini"));
    EXPECT_EQ(settings.fontDirectoryText(), fonts);

    ViewerRun withoutFonts;
    withoutFonts.makeFirstRun();
    ASSERT_EQ(withoutFonts.run("key Enter\nrow 5\n"), 0);
    EXPECT_EQ(field(withoutFonts.row(0), 8, 64), "Enter Autocad SHX fonts directory:           **Wrong directory**");
}

TEST(Dialogs, HelpOpensPagesAndCloses) {
    ViewerRun viewer;
    const std::vector<std::string> lines = helpDisplayLines(viewer.dir() / "lum.hlp");
    ASSERT_GT(lines.size(), 50u) << "the help file fills more than two pages";
    const std::string script =
        "row 5\nkey F1\nrow 5\nrow 29\n"  // 0: under the window; 1, 2: page 1
        "click left\nrow 5\n"             // 3: page 2
        "key PgDn\nrow 5\n"               // 4: page 3
        "key Up\nrow 5\n"                 // 5: one line back
        "key PgUp\nkey PgUp\nrow 5\n"     // 6: back to the first page, not before it
        "key Esc\nrow 5\nrow 0\n";        // 7, 8: closed, the loop waits
    ASSERT_EQ(viewer.run(script), 0);
    ASSERT_EQ(viewer.lines().size(), 9u);
    EXPECT_EQ(field(viewer.row(1), 8, 63), padded(lines[0], 63));
    EXPECT_EQ(field(viewer.row(2), 8, 63), padded(lines[24], 63));
    EXPECT_EQ(field(viewer.row(3), 8, 63), padded(lines[25], 63));
    EXPECT_EQ(field(viewer.row(4), 8, 63), padded(lines[50], 63));
    EXPECT_EQ(field(viewer.row(5), 8, 63), padded(lines[49], 63));
    EXPECT_EQ(field(viewer.row(6), 8, 63), padded(lines[0], 63));
    EXPECT_EQ(viewer.row(7), viewer.row(0)) << "the screen under the window is back";
    EXPECT_EQ(field(viewer.row(8), 73, 7), "(READY)");
}

// The key that closes the box starts no command: P would show paper space.
TEST(Dialogs, AboutOpensAndCloses) {
    ViewerRun viewer;
    ASSERT_EQ(viewer.run("row 8\nkey a\nrow 8\nrow 32\nkey p\nrow 8\nrow 38\n", {DRAWING_3D}), 0);
    ASSERT_EQ(viewer.lines().size(), 5u);
    EXPECT_EQ(field(viewer.row(1), 14, 50), padded(ui::ABOUT_TEXT[0], 50));
    EXPECT_EQ(field(viewer.row(2), 14, 50), padded(ui::ABOUT_TEXT[24], 50));
    EXPECT_EQ(viewer.row(3), viewer.row(0)) << "the picture under the box is back";
    EXPECT_EQ(field(viewer.row(4), 7, 10), "Space: M  ");
}

// Fault: a resource file missing while the viewer runs ended it without saving the run's
// settings. The run still ends with the file's line and status 1, lum.ini now holds the drawing
// opened in it, and the drawing's display-list file is gone.
TEST(Dialogs, ResourceMissingWhileRunningEndsWithStatusOneAfterSavingTheSettings) {
    struct Case {
        const char* removed;
        std::string script;
    };
    const Case cases[] = {
        {"lum.hlp", "key F1\n"}, {"lum.rf", menuItem(OPTIONS_TITLE, 1)},  // Interface font 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        ViewerRun viewer;
        fs::remove(viewer.dir() / c.removed);
        const fs::path tmp = viewer.dir() / "tmp";
        fs::create_directories(tmp);
        viewer.environment = {"TMP=" + tmp.string()};
        EXPECT_EQ(viewer.run(c.script + "row 38\n", {DRAWING_3D}), 1);
        EXPECT_TRUE(fs::is_empty(tmp)) << "the display-list file is removed";
        ASSERT_FALSE(viewer.lines().empty());
        EXPECT_EQ(viewer.lines().back(), "File " + (viewer.dir() / c.removed).string() + " not found");
        const auto bytes = viewer.file("lum.ini");
        ASSERT_EQ(bytes.size(), 6590u);
        const auto settings = settingsOf(bytes);
        ASSERT_TRUE(settings.recentFiles[0].used());
        EXPECT_TRUE(fs::equivalent(entryFile(settings.recentFiles[0]), DRAWING_3D));
        EXPECT_EQ(settings.rasterFontChoice, 1) << "the face still in use";
    }
}

}  // namespace
}  // namespace lum::e2e
