// The viewer end to end: start-up, load errors, shortcuts, menus, exit and the recent files,
// as lum-script shows them on screen and leaves them in lum.ini.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dwg/dwg_format.h"
#include "e2e/settings_image.h"
#include "e2e/viewer_run.h"
#include "shell/settings.h"

namespace lum::e2e {
namespace {

namespace fs = std::filesystem;

const std::string DRAWING_3D = std::string(LUM_SHARED_DIR) + "/dwg/libredwg-r11-entities-3d.dwg";
const std::string DRAWING_2D = std::string(LUM_SHARED_DIR) + "/dwg/libredwg-r2.6-dim.dwg";

// The presentation after the start-up lum.dwg ends at the first key (q has no other meaning).
const std::string END_PRESENTATION = "key q\n";

const std::string HINT = "    ***  Open AutoCAD r.12  DWG file using FILE menu option  ***";

std::string numberedName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%d.DWG", i);
    return name;
}

bool isRed(std::array<uint8_t, 3> p) { return p[0] > 150 && p[1] < 80 && p[2] < 80; }

// Pixels of the drawing area (inside the frame) that differ from its top-left corner.
int inkPixels(const Picture& p) {
    int n = 0;
    const auto background = p.at(20, 300);
    for (int y = 20; y < 448; ++y)
        for (int x = 80; x < 630; ++x)
            if (p.at(x, y) != background) ++n;
    return n;
}

TEST(Start, RealDrawingShowsFrameMenuDrawingAndStatus) {
    ViewerRun viewer;
    ASSERT_EQ(viewer.run("row 0\nrow 38\nsnap start.png\n", {DRAWING_3D}), 0);
    const std::string bar = viewer.row(0);
    EXPECT_EQ(field(bar, 2, 41), "File View Color Space Blocks Options Help");
    EXPECT_EQ(field(bar, 73, 7), "(READY)");
    const std::string status = viewer.row(1);
    EXPECT_EQ(field(status, 3, 3), "3D ");
    EXPECT_EQ(field(status, 7, 10), "Space: M  ");
    EXPECT_EQ(field(status, 18, 24), "Color: Natural          ");
    // The path's tail: its file name of 28 characters, by its last 25.
    EXPECT_EQ(field(status, 44, 25), DRAWING_3D.substr(DRAWING_3D.size() - 25));
    EXPECT_EQ(field(status, 70, 8), "Off:    ");

    const Picture picture = viewer.picture("start.png");
    ASSERT_EQ(picture.width, 640);
    EXPECT_GT(inkPixels(picture), 300) << "the drawing is drawn";
    EXPECT_EQ(picture.at(2, 240), picture.at(637, 240)) << "the grey bands left and right";
    EXPECT_NE(picture.at(2, 240), picture.at(20, 300)) << "the drawing area in the background colour";
}

TEST(Start, FlatDrawingShows2D) {
    ViewerRun viewer;
    ASSERT_EQ(viewer.run("row 38\n", {DRAWING_2D}), 0);
    EXPECT_EQ(field(viewer.row(0), 3, 3), "2D ");
}

TEST(Start, WithoutArgumentLumDwgOpensSilently) {
    ViewerRun viewer;
    fs::copy_file(DRAWING_3D, viewer.dir() / "lum.dwg");
    ASSERT_EQ(viewer.run(END_PRESENTATION + "row 38\nsnap start.png\n"), 0);
    EXPECT_EQ(field(viewer.row(0), 7, 10), "Space: M  ");
    // The name field shows the path's end: the file name and as many of the last directories as
    // fit its 25 characters (how many depends on the length of the temporary directory's name).
    std::string shown = field(viewer.row(0), 44, 25);
    shown.erase(shown.find_last_not_of(' ') + 1);
    const std::string path = (viewer.dir() / "lum.dwg").string();
    EXPECT_TRUE(shown.ends_with("/lum.dwg")) << shown;
    EXPECT_TRUE(path.ends_with(shown)) << shown;
    EXPECT_GE(shown.size(), (viewer.dir().filename() / "lum.dwg").string().size()) << shown;
    EXPECT_GT(inkPixels(viewer.picture("start.png")), 300);
    const auto settings = settingsOf(viewer.file("lum.ini"));
    EXPECT_FALSE(settings.recentFiles[0].used()) << "the start-up drawing is not a recent file";
}

// The demo drawing the build puts beside the program: a 3D scene in model space, a sheet in
// paper space.
TEST(Start, DemoDrawingOpensAsA3DScene) {
    ViewerRun viewer(true);
    ASSERT_EQ(viewer.run(END_PRESENTATION + "row 38\nsnap model.png\nkey p\nrow 38\nsnap paper.png\n"), 0);
    EXPECT_EQ(field(viewer.row(0), 3, 3), "3D ");
    EXPECT_GT(inkPixels(viewer.picture("model.png")), 3000);
    EXPECT_EQ(field(viewer.row(1), 7, 10), "Space: P  ");
    EXPECT_EQ(field(viewer.row(1), 3, 3), "2D ") << "the sheet is flat";
    EXPECT_GT(inkPixels(viewer.picture("paper.png")), 1000);
}

TEST(Start, WithoutArgumentOrLumDwgTheHintStaysAndTheLoopWaits) {
    ViewerRun viewer;
    ASSERT_EQ(viewer.run("row 38\nkey F9\nrow 38\nrow 0\n"), 0);
    EXPECT_EQ(field(viewer.row(0), 5, HINT.size()), HINT);
    EXPECT_EQ(viewer.row(1), viewer.row(0)) << "a command that needs a drawing does nothing";
    EXPECT_EQ(field(viewer.row(2), 73, 7), "(READY)");
}

TEST(LoadErrors, ShowTheirMessageOnTheStatusLine) {
    std::vector<uint8_t> real;
    {
        ViewerRun reader;
        const auto bytes = [&] {
            std::ifstream in(DRAWING_3D, std::ios::binary);
            return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }();
        real.assign(bytes.begin(), bytes.end());
    }
    struct Case {
        std::string signature;
        std::string message;
    };
    const Case cases[] = {
        {"AC1012", "    ***  This DWG format is not supported  ***"},
        {"XX1009", "     ***  This DWG is not AutoCAD file  ***"},
        {"", "       ***  Fatal Error opening File  ***"},
    };
    for (const Case& c : cases) {
        ViewerRun viewer;
        std::string drawing = (viewer.dir() / "missing.dwg").string();
        if (!c.signature.empty()) {
            std::vector<uint8_t> bytes = real;
            std::copy(c.signature.begin(), c.signature.end(), bytes.begin());
            viewer.writeFile("bad.dwg", bytes);
            drawing = (viewer.dir() / "bad.dwg").string();
        }
        ASSERT_EQ(viewer.run("row 38\n", {drawing}), 0) << c.signature;
        EXPECT_EQ(field(viewer.row(0), 15, c.message.size()), c.message) << c.signature;
        const auto settings = settingsOf(viewer.file("lum.ini"));
        EXPECT_FALSE(settings.recentFiles[0].used()) << "a failed load is not remembered";
    }
}

TEST(Shortcuts, ChangeTheViewWithTheLeftShiftRule) {
    ViewerRun viewer;
    const std::string script =
        "key F9\nrow 38\nsnap inserts.png\n"  // 0: colour by insert, found count
        "key Enter\nrow 38\n"                 // 1: natural again
        "key p\nrow 38\n"                     // 2: paper space
        "key m\nrow 38\n"                     // 3: model space
        "key Shift+p\nrow 38\n"               // 4: left Shift: no shortcut
        "key Alt+e\nrow 38\n"                 // 5: Alt table: by entity
        "key Esc\nrow 38\n";                  // never reached: Esc ends the run
    ASSERT_EQ(viewer.run(script, {DRAWING_3D}), 0);
    ASSERT_EQ(viewer.lines().size(), 6u);
    EXPECT_EQ(field(viewer.row(0), 18, 14), "Color: INSERTS");
    EXPECT_EQ(field(viewer.row(1), 18, 14), "Color: Natural");
    EXPECT_EQ(field(viewer.row(2), 7, 10), "Space: P  ");
    EXPECT_EQ(field(viewer.row(3), 7, 10), "Space: M  ");
    EXPECT_EQ(field(viewer.row(4), 7, 10), "Space: M  ");
    EXPECT_NE(field(viewer.row(5), 18, 14), "Color: Natural");

    // The found count in red at pixel (32, 8) of the drawing area, screen row 20.
    const Picture picture = viewer.picture("inserts.png");
    int red = 0;
    for (int y = 20; y < 32; ++y)
        for (int x = 32; x < 300; ++x) red += isRed(picture.at(x, y));
    EXPECT_GT(red, 50);
    EXPECT_EQ(viewer.file("lum.ini").size(), 6590u);
}

// The cursor on a title opens its menu; a click on an item runs its command, a click on a
// separator line does nothing.
TEST(Menus, TitleOpensAndItemsRun) {
    ViewerRun viewer;
    const std::string script =
        "move 152 2\nmove 153 3\nrow 2\n"             // 0: the Space menu, its second line
        "move 153 20\nclick left\nrow 38\n"           // 1: Paper space chosen
        "move 64 2\nmove 65 3\nrow 6\n"               // 2: the View menu, its separator line
        "move 65 69\nclick left\nrow 1\n"             // 3: still open after the click
        "move 300 300\nmotion 1 1\nrow 1\nrow 38\n";  // 4, 5: closed, nothing chosen
    ASSERT_EQ(viewer.run(script, {DRAWING_3D}), 0);
    ASSERT_EQ(viewer.lines().size(), 6u);
    EXPECT_NE(viewer.row(0).find("Paper space"), std::string::npos) << viewer.row(0);
    EXPECT_EQ(field(viewer.row(1), 7, 10), "Space: P  ");
    EXPECT_EQ(viewer.row(2).find("Zoom"), std::string::npos);
    EXPECT_NE(viewer.row(3).find("Zoom extents"), std::string::npos) << viewer.row(3);
    EXPECT_EQ(viewer.row(4).find("Zoom extents"), std::string::npos) << viewer.row(4);
    EXPECT_EQ(viewer.row(5), viewer.row(1));
}

TEST(Menus, EscOnATitleEndsTheRun) {
    ViewerRun viewer;
    ASSERT_EQ(viewer.run("move 152 1\nmove 153 0\nrow 1\nkey Esc\nkey F9\nrow 38\n", {DRAWING_3D}), 0);
    ASSERT_EQ(viewer.lines().size(), 1u) << "the rows after Esc are never printed";
    EXPECT_NE(viewer.row(0).find("del space"), std::string::npos) << viewer.row(0);
    EXPECT_EQ(viewer.file("lum.ini").size(), 6590u);
}

// A missing mouse or resource file ends the start with a console line and status 1, before
// the settings are read back or written.
TEST(Exit, StartUpFailuresEndWithStatusOne) {
    struct Case {
        const char* removed;
        bool mouse;
        std::string message;
    };
    const Case cases[] = {
        {nullptr, false, "mouse not found"},
        {"lum1.rf", true, "File %s not found"},
        {"lum.mnu", true, "File %s not found"},
        {"lum.vf", true, "File %s not found"},
    };
    for (const Case& c : cases) {
        ViewerRun viewer;
        viewer.makeFirstRun();
        if (!c.mouse) viewer.scriptOptions = {"--no-mouse"};
        std::string message = c.message;
        if (c.removed) {
            fs::remove(viewer.dir() / c.removed);
            message.replace(message.find("%s"), 2, (viewer.dir() / c.removed).string());
        }
        EXPECT_EQ(viewer.run("key Esc\n", {DRAWING_3D}), 1) << message;
        ASSERT_FALSE(viewer.lines().empty()) << message;
        EXPECT_EQ(viewer.row(0), message);
        EXPECT_FALSE(fs::exists(viewer.dir() / "lum.ini")) << message;
    }
}

// What a file can be made into in place of the real one.
enum class Replacement { Fifo, Directory, Empty, CutShort };

void replaceFile(const fs::path& path, Replacement with) {
    std::vector<char> bytes;
    if (with == Replacement::CutShort) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        bytes.resize(bytes.size() / 2);
    }
    fs::remove_all(path);
    switch (with) {
        case Replacement::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        case Replacement::Directory: fs::create_directory(path); break;
        case Replacement::Empty:
        case Replacement::CutShort:
            std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
            break;
    }
}

// Faults 1 and 3: a resource file that is a FIFO hung the start in its open, a font file that
// is a directory crashed it, and a damaged font started with unreadable menus. Each now ends the
// start with its line and status 1, lum.ini untouched.
TEST(Exit, SpecialOrDamagedResourceFilesEndTheStart) {
    struct Case {
        const char* name;
        Replacement with;
        const char* ending;
    };
    const Case cases[] = {
        {"lum.mnu", Replacement::Fifo, " not found"},      {"lum.vf", Replacement::Fifo, " not found"},
        {"lum1.rf", Replacement::Directory, " not found"}, {"lum.vf", Replacement::Directory, " not found"},
        {"lum1.rf", Replacement::Empty, " is damaged"},    {"lum1.rf", Replacement::CutShort, " is damaged"},
        {"lum.vf", Replacement::CutShort, " is damaged"},
    };
    for (const Case& c : cases) {
        ViewerRun viewer;
        viewer.makeFirstRun();
        const fs::path file = viewer.dir() / c.name;
        replaceFile(file, c.with);
        const std::string message = "File " + file.string() + c.ending;
        EXPECT_EQ(viewer.run("key Esc\n", {DRAWING_3D}), 1) << message;
        EXPECT_EQ(viewer.row(0), message);
        EXPECT_FALSE(fs::exists(viewer.dir() / "lum.ini")) << message;
    }
}

// Fault 1: a FIFO as the drawing hung the open (and left the display-list file behind); a
// FIFO as lum.ini hung the start. Special files load as a missing file does, the temporary
// directory ends empty, and a lum.ini that is no regular file reads as missing.
TEST(LoadErrors, SpecialFilesLoadAsAMissingFile) {
    const std::string missing = "       ***  Fatal Error opening File  ***";
    for (const Replacement with : {Replacement::Fifo, Replacement::Directory}) {
        ViewerRun viewer;
        const fs::path tmp = viewer.dir() / "tmp";
        fs::create_directories(tmp);
        viewer.environment = {"TMP=" + tmp.string(), "TMPDIR=" + tmp.string()};
        replaceFile(viewer.dir() / "drawing.dwg", with);
        replaceFile(viewer.dir() / "lum.ini", with);
        viewer.shipFonts();  // a lum.ini read as missing: the font prompt comes first
        ASSERT_EQ(viewer.run("key Enter\nrow 38\n", {(viewer.dir() / "drawing.dwg").string()}), 0);
        EXPECT_EQ(field(viewer.row(0), 15, missing.size()), missing);
        EXPECT_TRUE(fs::is_empty(tmp));
    }
    ViewerRun device;
    ASSERT_EQ(device.run("row 38\n", {"/dev/zero"}), 0);
    EXPECT_EQ(field(device.row(0), 15, missing.size()), missing);
}

// Fault 2: with TMP on a full file system the load reported success and drew a truncated list.
// A file-size limit of 64 KB makes the display-list writes fail: the load fails with its own
// message, the file is gone, nothing is remembered, and the viewer goes on without a drawing.
TEST(LoadErrors, FullTempDirectoryFailsTheLoad) {
    const std::string message = "  ***  No room for the display list on disk  ***";
    ViewerRun viewer;
    const fs::path tmp = viewer.dir() / "tmp";
    fs::create_directories(tmp);
    viewer.environment = {"TMP=" + tmp.string(), "TMPDIR=" + tmp.string()};
    viewer.fileSizeLimitBlocks = 128;
    ASSERT_EQ(viewer.run("row 38\nkey F9\nrow 38\n", {std::string(LUM_SHARED_DIR) + "/dwg-big/big30k.dwg"}), 0);
    EXPECT_EQ(field(viewer.row(0), 15, message.size()), message);
    EXPECT_EQ(viewer.row(1), viewer.row(0)) << "a command that needs a drawing does nothing";
    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_FALSE(settingsOf(viewer.file("lum.ini")).recentFiles[0].used());
}

// Fault 14: a damaged drawing loaded as a success without a word. The viewer draws what it
// read and says once, after the drawing, that the file is damaged; the next redraw shows the
// status fields again. An intact drawing says nothing.
TEST(LoadErrors, DamagedDrawingIsShownAndSaidOnce) {
    const std::string message = "   ***  Damaged DWG file, shown in part  ***";
    ViewerRun viewer;
    std::ifstream in(DRAWING_3D, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // The sixth entity's length made 0: the walk of the entities section ends there.
    size_t at = size_t(dwg::decodeDwgHeader(bytes.data()).entitiesStart);
    for (int i = 0; i < 5; ++i) at += size_t(lum::loadI16(bytes.data() + at + dwg::EH_LENGTH));
    ASSERT_LT(at + 8, bytes.size());
    lum::storeI16(bytes.data() + at + dwg::EH_LENGTH, 0);
    viewer.writeFile("cut.dwg", bytes);
    const struct {
        std::string drawing;
        bool damaged;
    } cases[] = {{(viewer.dir() / "cut.dwg").string(), true}, {DRAWING_3D, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawing);
        ASSERT_EQ(viewer.run("row 38\nsnap first.png\nkey F9\nrow 38\n", {c.drawing}), 0);
        EXPECT_EQ(field(viewer.row(0), 15, message.size()) == message, c.damaged) << viewer.row(0);
        EXPECT_EQ(field(viewer.row(1), 3, 3), "3D ");
        EXPECT_EQ(viewer.row(1).find("***"), std::string::npos) << viewer.row(1);
        EXPECT_GT(inkPixels(viewer.picture("first.png")), 100);
        EXPECT_TRUE(settingsOf(viewer.file("lum.ini")).recentFiles[0].used()) << "a drawing that loads is remembered";
    }
}

// Fault 8: names of more than 64 characters were refused. Any name the host holds opens: a file
// name of the longest the file system takes, and a path of 3000 characters; a path that fits
// the recent entry's fields is remembered, one that does not fit is not.
TEST(LoadErrors, LongFileNamesAndPathsOpen) {
    ViewerRun viewer;
    const long nameMax = ::pathconf(viewer.dir().c_str(), _PC_NAME_MAX);
    ASSERT_GE(nameMax, 100);
    fs::path deep = viewer.dir();
    while (deep.string().size() < 3000) deep /= std::string(200, 'd');
    fs::path nearby = viewer.dir() / std::string(150, 'e');
    fs::create_directories(deep);
    fs::create_directories(nearby);
    const struct {
        fs::path path;
        bool remembered;
    } cases[] = {
        {viewer.dir() / (std::string(size_t(nameMax) - 4, 'n') + ".dwg"), false},
        {deep / (std::string(50, 'n') + ".dwg"), false},
        {nearby / (std::string(50, 'n') + ".dwg"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string().size());
        fs::copy_file(DRAWING_3D, c.path);
        ASSERT_GT(c.path.string().size(), 64u);
        ASSERT_EQ(viewer.run("row 38\n", {c.path.string()}), 0);
        EXPECT_EQ(field(viewer.row(0), 3, 3), "3D ") << viewer.row(0);
        // The view keeps the whole path: the name field shows its end, the file name's last
        // characters (these names are longer than the field).
        const std::string name = c.path.filename().string();
        EXPECT_NE(viewer.row(0).find(name.substr(name.size() - 20)), std::string::npos) << viewer.row(0);
        const shell::RecentFileEntry entry = settingsOf(viewer.file("lum.ini")).recentFiles[0];
        EXPECT_EQ(entry.used(), c.remembered);
        if (c.remembered) {
            EXPECT_EQ(entryFile(entry), c.path);
        }
        viewer.writeEarlierSettings();
    }
}

// The display-list file lives in TMP while the drawing is open and is gone after the run.
TEST(Exit, DisplayListFileIsRemoved) {
    ViewerRun viewer;
    const fs::path tmp = viewer.dir() / "tmp";
    fs::create_directories(tmp);
    viewer.environment = {"TMP=" + tmp.string()};
    ASSERT_EQ(viewer.run("row 38\n", {DRAWING_3D}), 0);
    EXPECT_EQ(field(viewer.row(0), 3, 3), "3D ");
    EXPECT_TRUE(fs::is_empty(tmp));
}

// Fault 10: a leftover of a run that was killed is removed when the next run starts.
TEST(Exit, LeftoverDisplayListOfAnEndedRunIsRemovedAtStart) {
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    ViewerRun viewer;
    const fs::path tmp = viewer.dir() / "tmp";
    fs::create_directories(tmp);
    std::ofstream(tmp / ("v-" + std::to_string(ended) + "-0.hoo")) << "left by a killed run";
    viewer.environment = {"TMP=" + tmp.string()};
    ASSERT_EQ(viewer.run("key Esc\n"), 0);
    EXPECT_TRUE(fs::is_empty(tmp));
}

// Fault 11: status 1 and nothing written as before, now with a usage line.
// Fault 10: SIGHUP or SIGTERM killed the viewer, leaving its display-list file behind and its
// settings unsaved. Each of the three signals now ends the run as a closed window does. The
// script would keep it busy for many seconds and then take a picture that must not appear.
TEST(Exit, StopSignalsEndTheRunAsAClosedWindowDoes) {
    std::string script;
    for (int i = 0; i < 100000; ++i) script += "key z\n";
    script += "snap end.png\n";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        ViewerRun viewer;
        const fs::path tmp = viewer.dir() / "tmp";
        fs::create_directories(tmp);
        viewer.environment = {"TMP=" + tmp.string()};
        // Sent once the display-list file is in tmp: the drawing is open.
        EXPECT_EQ(viewer.runSignalled(script, {DRAWING_3D}, signal, tmp), 0);
        EXPECT_FALSE(fs::exists(viewer.dir() / "end.png"));
        EXPECT_TRUE(fs::is_empty(tmp));
        const auto settings = settingsOf(viewer.file("lum.ini"));
        EXPECT_TRUE(settings.recentFiles[0].used()) << "the settings of the run were saved";
    }
}

TEST(Exit, TwoArgumentsEndAtOnceWritingNothing) {
    ViewerRun viewer;
    viewer.makeFirstRun();
    EXPECT_EQ(viewer.run("row 0\n", {DRAWING_3D, DRAWING_2D}), 1);
    EXPECT_TRUE(viewer.lines().empty()) << "the screen was never used";
    EXPECT_FALSE(fs::exists(viewer.dir() / "lum.ini"));
    const auto err = viewer.file("err.txt");
    EXPECT_EQ(std::string(err.begin(), err.end()), "Usage: lum-script [options] SCRIPT [DRAWING]\n");
}

TEST(Exit, EscBeforeAnyDrawingWritesTheSettings) {
    ViewerRun viewer;
    viewer.makeFirstRun();
    viewer.shipFonts();
    ASSERT_EQ(viewer.run("key Enter\nkey Esc\n"), 0);
    const auto bytes = viewer.file("lum.ini");
    ASSERT_EQ(bytes.size(), 6590u);
    const auto settings = settingsOf(bytes);
    EXPECT_EQ(settings.backgroundColour, 15);
    EXPECT_EQ(settings.fontDirectoryText(), (viewer.dir() / "fonts").string() + "/");
}

// Fault 6: settings that cannot be saved were lost without a word; the run still ends as it
// would (status 0) and says why on standard error, the directory in lum.ini's place unchanged.
TEST(Exit, SettingsThatCannotBeSavedAreReported) {
    ViewerRun viewer;
    fs::remove(viewer.dir() / "lum.ini");
    fs::create_directory(viewer.dir() / "lum.ini");
    viewer.shipFonts();  // read as missing: the font prompt comes first
    ASSERT_EQ(viewer.run("key Enter\nkey Esc\n"), 0);
    const auto err = viewer.file("err.txt");
    EXPECT_EQ(std::string(err.begin(), err.end()),
              "lum: cannot save settings to " + (viewer.dir() / "lum.ini").string() + ": Is a directory\n");
    EXPECT_TRUE(fs::is_directory(viewer.dir() / "lum.ini"));
    EXPECT_TRUE(fs::is_empty(viewer.dir() / "lum.ini"));
}

TEST(Exit, SettingsLongerThanTheBlockAreCutTo6590Bytes) {
    ViewerRun viewer;
    shell::SettingsBlock stored;
    stored.backgroundColour = 8;
    const auto image = shell::encodeSettings(stored);
    std::vector<uint8_t> bytes(7000, 'x');
    std::copy(image.begin(), image.end(), bytes.begin());
    viewer.writeFile("lum.ini", bytes);
    ASSERT_EQ(viewer.run("key Esc\n"), 0);
    const auto written = viewer.file("lum.ini");
    ASSERT_EQ(written.size(), 6590u);
    EXPECT_EQ(settingsOf(written).backgroundColour, 8);
}

TEST(RecentFiles, SameFileTwiceLeavesOneEntry) {
    ViewerRun viewer;
    ASSERT_EQ(viewer.run("", {DRAWING_3D}), 0);
    ASSERT_EQ(viewer.run("", {DRAWING_3D}), 0);
    const auto settings = settingsOf(viewer.file("lum.ini"));
    EXPECT_TRUE(fs::equivalent(entryFile(settings.recentFiles[0]), DRAWING_3D));
    EXPECT_FALSE(settings.recentFiles[1].used());
}

TEST(RecentFiles, TwentyFirstDropsTheOldestAndAKnownOneMovesUp) {
    ViewerRun viewer;
    shell::SettingsBlock stored;
    const std::string cwd = viewer.dir().string();
    for (int i = 19; i >= 0; --i) shell::rememberRecentFile(stored, shell::makeRecentFileEntry(cwd, numberedName(i)));
    ASSERT_EQ(stored.recentFiles[5].nameText(), "F5.DWG");
    viewer.writeFile("lum.ini", bytesOf(stored));

    // A new drawing: everything moves down, F19 is dropped.
    ASSERT_EQ(viewer.run("", {DRAWING_3D}), 0);
    auto settings = settingsOf(viewer.file("lum.ini"));
    EXPECT_TRUE(fs::equivalent(entryFile(settings.recentFiles[0]), DRAWING_3D));
    EXPECT_EQ(settings.recentFiles[1].nameText(), "F0.DWG");
    EXPECT_EQ(settings.recentFiles[19].nameText(), "F18.DWG");

    // The drawing at position 5 moves to the top; 0-4 move down, 6-19 stay.
    fs::copy_file(DRAWING_2D, viewer.dir() / "F4.DWG");
    ASSERT_EQ(settings.recentFiles[5].nameText(), "F4.DWG");
    ASSERT_EQ(viewer.run("", {"F4.DWG"}), 0);
    const auto moved = settingsOf(viewer.file("lum.ini"));
    EXPECT_EQ(moved.recentFiles[0].nameText(), "F4.DWG");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(moved.recentFiles[size_t(i) + 1].nameText(), settings.recentFiles[size_t(i)].nameText()) << i;
    for (int i = 6; i < 20; ++i)
        EXPECT_EQ(moved.recentFiles[size_t(i)].nameText(), settings.recentFiles[size_t(i)].nameText()) << i;
}

}  // namespace
}  // namespace lum::e2e
