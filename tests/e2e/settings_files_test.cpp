// lum.ini and the temporary directory end to end: what the viewer reads, writes over, leaves
// and removes when they are not what they seem.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/settings_image.h"
#include "e2e/viewer_run.h"
#include "shell/settings.h"

namespace lum::e2e {
namespace {

namespace fs = std::filesystem;

const std::string DRAWING_3D = std::string(LUM_SHARED_DIR) + "/dwg/libredwg-r11-entities-3d.dwg";
const std::string FONT_PROMPT = "Enter Autocad SHX fonts directory:";

std::string errorText(const ViewerRun& viewer) {
    const auto err = viewer.file("err.txt");
    return {err.begin(), err.end()};
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat lstatOf(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

pid_t endedPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Pointer positions (drawing-area pixels) inside text cells, and a click on a menu item.
std::string moveTo(int col, int row) {
    return "move " + std::to_string(8 * col + 4) + " " + std::to_string(row == 0 ? 2 : 12 * row - 4) + "\n";
}
std::string clickAt(int col, int row) { return moveTo(col, row) + "click left\n"; }
constexpr int FILE_TITLE = 2, DIRECTORY_BOX_COL = 34, FILE_BOX_COL = 6, FIRST_ROW = 3;
const std::string FILE_OPEN = moveTo(FILE_TITLE, 0) + "motion 1 1\n" + clickAt(FILE_TITLE, 1);

// A lum.ini that is a FIFO or a device, or a link to one, was replaced by a regular file at
// exit (as root, a link to /dev/null replaced the device node). It reads as missing (the
// first-run prompt), and the exit says it cannot save there and leaves it as it was.
TEST(SettingsFile, SpecialFileOrALinkToOneIsNeverWrittenOver) {
    const bool devices = [] {
        const fs::path probe = fs::temp_directory_path() / ("lum-mknod-" + std::to_string(::getpid()));
        const bool made = ::mknod(probe.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
        fs::remove(probe);
        return made;
    }();
    struct Case {
        const char* what;
        bool device, throughLink;
    };
    std::vector<Case> cases = {{"FIFO", false, false}, {"link to a FIFO", false, true}};
    if (devices) {
        cases.push_back({"device", true, false});
        cases.push_back({"link to a device", true, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewerRun viewer;
        viewer.shipFonts();
        const fs::path ini = viewer.dir() / "lum.ini";
        const fs::path node = c.throughLink ? viewer.dir() / "node" : ini;
        fs::remove(ini);
        ASSERT_EQ(c.device ? ::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)) : ::mkfifo(node.c_str(), 0600), 0);
        if (c.throughLink) fs::create_symlink("node", ini);
        const struct stat before = lstatOf(node);
        const std::vector<std::string> names = namesIn(viewer.dir());

        ASSERT_EQ(viewer.run("row 5\nkey Enter\nrow 38\nkey Esc\n", {DRAWING_3D}), 0);
        EXPECT_EQ(field(viewer.row(0), 8, FONT_PROMPT.size()), FONT_PROMPT) << "read as missing";
        EXPECT_EQ(field(viewer.row(1), 3, 3), "3D ");
        EXPECT_EQ(errorText(viewer), "lum: cannot save settings to " + ini.string() + ": not a regular file\n");
        EXPECT_EQ(lstatOf(node).st_ino, before.st_ino);
        EXPECT_EQ(lstatOf(node).st_mode, before.st_mode);
        EXPECT_EQ(lstatOf(node).st_rdev, before.st_rdev);
        if (c.throughLink) {
            EXPECT_TRUE(fs::is_symlink(ini));
        }
        std::vector<std::string> after = namesIn(viewer.dir());
        std::erase_if(after,
                      [](const std::string& n) { return n == "out.txt" || n == "err.txt" || n == "script.txt"; });
        EXPECT_EQ(after, names) << "no file left beside it";
    }
}

// A lum.ini that exists but cannot be read was taken as missing: the first-run prompt came and
// the exit wrote the defaults over it, losing the settings and the recent list. The start says
// why, the run goes on with the defaults without the prompt, and the file is left alone.
TEST(SettingsFile, UnreadableFileIsReportedAndNotWrittenOver) {
    struct Case {
        const char* what;
        bool loop;
        std::string reason;
    };
    std::vector<Case> cases = {{"link loop", true, "Too many levels of symbolic links"}};
    if (::geteuid() != 0) cases.push_back({"no read permission", false, "Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewerRun viewer;
        const fs::path ini = viewer.dir() / "lum.ini";
        const auto earlier = viewer.file("lum.ini");
        if (c.loop) {
            fs::remove(ini);
            fs::create_symlink("other.ini", ini);
            fs::create_symlink("lum.ini", viewer.dir() / "other.ini");
        } else {
            fs::permissions(ini, fs::perms::none);
        }
        ASSERT_EQ(viewer.run("row 5\nrow 38\nkey Esc\n", {DRAWING_3D}), 0);
        EXPECT_EQ(viewer.row(0).find(FONT_PROMPT), std::string::npos) << "no first-run prompt";
        EXPECT_EQ(field(viewer.row(1), 3, 3), "3D ") << "the drawing opens";
        EXPECT_EQ(errorText(viewer), "lum: cannot read settings " + ini.string() + ": " + c.reason + "\n");
        if (c.loop) {
            EXPECT_EQ(fs::read_symlink(ini), "other.ini");
            EXPECT_EQ(fs::read_symlink(viewer.dir() / "other.ini"), "lum.ini");
        } else {
            fs::permissions(ini, fs::perms::owner_read);
            EXPECT_EQ(viewer.file("lum.ini"), earlier);
        }
    }
}

// Every exit renamed a new lum.ini over the old one and synced it, even when nothing changed,
// and left it at mode 0600. A run that changes nothing leaves the very file (same inode); one
// that changes it writes it with the old file's mode; a first run's file has 0666 less the umask.
TEST(SettingsFile, RewrittenOnlyWhenChangedKeepingItsMode) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::string> args;
        bool firstRun, rewritten;
    };
    const Case cases[] = {
        {"nothing changed", "key Esc\n", {}, false, false},
        {"a drawing opened", "key Esc\n", {DRAWING_3D}, false, true},
        {"first run", "key Enter\nkey Esc\n", {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewerRun viewer;
        const fs::path ini = viewer.dir() / "lum.ini";
        if (c.firstRun) {
            viewer.makeFirstRun();
            viewer.shipFonts();
        } else {
            ASSERT_EQ(::chmod(ini.c_str(), 0604), 0);
        }
        const struct stat before = lstatOf(ini);
        ASSERT_EQ(viewer.run(c.script, c.args), 0);
        EXPECT_EQ(errorText(viewer), "");
        const struct stat after = lstatOf(ini);
        ASSERT_TRUE(S_ISREG(after.st_mode));
        EXPECT_EQ(after.st_ino != before.st_ino, c.rewritten);
        EXPECT_EQ(after.st_mode & 07777, c.firstRun ? (0666 & ~mask) : 0604u);
        EXPECT_EQ(viewer.file("lum.ini").size(), shell::SETTINGS_BYTES);
        EXPECT_EQ(settingsOf(viewer.file("lum.ini")).recentFiles[0].used(), !c.args.empty());
    }
}

// A kill during the settings write left lum.ini.XXXXXXXX behind for good. The next start
// removes those of ended runs; a living writer's file and other names stay.
TEST(SettingsFile, LeftoversOfAKilledSaveAreRemovedAtStart) {
    ViewerRun viewer;
    const std::string ended = "lum.ini." + std::to_string(endedPid()) + "-k1ll3d00";
    const std::string living = "lum.ini." + std::to_string(::getpid()) + "-wr1t1ng0";
    for (const std::string& name : {ended, living, std::string("lum.ini.backup")}) viewer.writeFile(name, {'x'});
    ASSERT_EQ(viewer.run("key Esc\n"), 0);
    EXPECT_FALSE(fs::exists(viewer.dir() / ended));
    EXPECT_TRUE(fs::exists(viewer.dir() / living));
    EXPECT_TRUE(fs::exists(viewer.dir() / "lum.ini.backup"));
}

// With a relative TMP, once the file chooser had changed directory, the display-list file of
// the next drawing was made below the directory browsed, and its removal, tried from the
// directory the user went on to, missed it. Opening a drawing in drawings/, then one back in
// the program directory, leaves both temporary directories empty.
TEST(TempDirectory, RelativeTmpStaysWhereTheRunStarted) {
    ViewerRun viewer;
    const fs::path drawings = viewer.dir() / "drawings";
    for (const fs::path& d : {viewer.dir() / "tmp", drawings / "tmp"}) fs::create_directories(d);
    fs::copy_file(DRAWING_3D, drawings / "Plan.dwg");
    fs::copy_file(DRAWING_3D, viewer.dir() / "Back.dwg");
    viewer.environment = {"TMP=tmp", "TMPDIR=/nonexistent-lum-tmpdir"};
    // The directory box lists "..", "drawings", "tmp"; drawings/ lists "..", "tmp".
    const std::string script = FILE_OPEN + clickAt(DIRECTORY_BOX_COL, FIRST_ROW + 1) +
                               clickAt(FILE_BOX_COL, FIRST_ROW) + "row 38\n" + FILE_OPEN +
                               clickAt(DIRECTORY_BOX_COL, FIRST_ROW) + clickAt(FILE_BOX_COL, FIRST_ROW) +
                               "row 38\nkey Esc\n";
    ASSERT_EQ(viewer.run(script), 0);
    ASSERT_EQ(viewer.lines().size(), 2u);
    EXPECT_EQ(field(viewer.row(0), 44, 9), "Plan.dwg ") << viewer.row(0);
    EXPECT_EQ(field(viewer.row(1), 44, 9), "Back.dwg ") << viewer.row(1);
    EXPECT_TRUE(fs::is_empty(drawings / "tmp"));
    EXPECT_TRUE(fs::is_empty(viewer.dir() / "tmp"));
}

}  // namespace
}  // namespace lum::e2e
