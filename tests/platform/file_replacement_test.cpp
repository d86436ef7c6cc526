#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/fake_backend.h"

namespace lum::platform {
namespace {

namespace fs = std::filesystem;

const std::array<uint8_t, 5> NEW_BYTES = {'n', 'e', 'w', '\0', 0xFF};

// Sets the process's umask for one scope.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

// A pid that no process has: a child that has ended and been reaped.
pid_t endedPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class FileReplacementTest : public ::testing::Test {
protected:
    FakeBackend backend;
    Dos dos{backend};
    fs::path dir;

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("lum-replace-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string contents(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir)) found.push_back(e.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    static struct stat lstatOf(const std::string& at) {
        struct stat info {};
        ::lstat(at.c_str(), &info);
        return info;
    }
};

// A device or FIFO at the path, or at the end of its links, was replaced by a regular file (as
// root, lum.ini linked to /dev/null replaced the device node). Only a regular file or nothing
// is written; anything else is refused, left as it was, and no new file is left beside it.
TEST_F(FileReplacementTest, OnlyARegularFileOrNothingIsReplaced) {
    const std::string newBytes(NEW_BYTES.begin(), NEW_BYTES.end());
    write("plain", "old");
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    const bool devices = ::mknod(path("null").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    fs::create_symlink("plain", dir / "to-plain");
    fs::create_symlink("fifo", dir / "to-fifo");
    fs::create_symlink("to-fifo", dir / "to-to-fifo");
    fs::create_symlink("nothing", dir / "to-nothing");
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    if (devices) fs::create_symlink("null", dir / "to-null");
    struct Case {
        const char* name;
        const char* written;  // the file the bytes end in; nullptr: refused
        std::string reason;
    };
    std::vector<Case> cases = {
        {"plain", "plain", ""},
        {"fresh", "fresh", ""},
        {"to-plain", "plain", ""},
        {"to-nothing", "nothing", ""},
        {"fifo", nullptr, NOT_A_REGULAR_FILE},
        {"to-fifo", nullptr, NOT_A_REGULAR_FILE},
        {"to-to-fifo", nullptr, NOT_A_REGULAR_FILE},
        {"folder", nullptr, "Is a directory"},
        {"loop-a", nullptr, "Too many levels of symbolic links"},
    };
    if (devices) {
        cases.push_back({"null", nullptr, NOT_A_REGULAR_FILE});
        cases.push_back({"to-null", nullptr, NOT_A_REGULAR_FILE});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> before = names();
        const struct stat was = lstatOf(path(c.name));
        const auto failure = dos.replaceFile(path(c.name), NEW_BYTES);
        if (c.written) {
            EXPECT_EQ(failure, std::nullopt);
            EXPECT_EQ(contents(c.written), newBytes);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / c.written)));
            if (fs::is_symlink(dir / c.name)) {
                EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / c.name))) << "the link stays";
            }
        } else {
            EXPECT_EQ(failure, std::optional<std::string>(c.reason));
            const struct stat is = lstatOf(path(c.name));
            EXPECT_EQ(is.st_ino, was.st_ino) << "the same node";
            EXPECT_EQ(is.st_mode, was.st_mode);
            EXPECT_EQ(names(), before) << "nothing new beside it";
        }
    }
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    if (devices) {
        EXPECT_TRUE(fs::is_character_file(dir / "null"));
    }
}

// Every save left the file at mode 0600 (in a shared directory the next user could not read
// it). The replacement keeps the old file's mode, whatever the umask, and its owner and group
// where the process may set them; a new file gets 0666 less the umask.
TEST_F(FileReplacementTest, KeepsTheModeOwnerAndGroupOfTheOldFile) {
    const ScopedUmask strict(077);
    for (const mode_t mode : {0644, 0640, 0604, 0444, 0660, 0600}) {
        SCOPED_TRACE(mode);
        write("settings", "old");
        ASSERT_EQ(::chmod(path("settings").c_str(), mode), 0);
        ASSERT_EQ(dos.replaceFile(path("settings"), NEW_BYTES), std::nullopt);
        EXPECT_EQ(lstatOf(path("settings")).st_mode & 07777, mode);
    }
    for (const mode_t mask : {022, 027, 002}) {
        SCOPED_TRACE(mask);
        const ScopedUmask umask(mask);
        fs::remove(dir / "new");
        ASSERT_EQ(dos.replaceFile(path("new"), NEW_BYTES), std::nullopt);
        EXPECT_EQ(lstatOf(path("new")).st_mode & 07777, 0666 & ~mask);
    }
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file another owner";
    write("shared", "old");
    ASSERT_EQ(::chown(path("shared").c_str(), 4321, 8765), 0);
    ASSERT_EQ(dos.replaceFile(path("shared"), NEW_BYTES), std::nullopt);
    EXPECT_EQ(lstatOf(path("shared")).st_uid, 4321u);
    EXPECT_EQ(lstatOf(path("shared")).st_gid, 8765u);
}

// A kill during a write left its new file (lum.ini.XXXXXXXX) for good. The name now carries the
// writer's pid: only those of ended processes, regular files of this user, of the pattern for
// this very file name, are removed; through a link, beside the file the link names.
TEST_F(FileReplacementTest, LeftoversOfEndedWritersAreRemoved) {
    const std::string ended = std::to_string(endedPid());
    const std::string alive = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    fs::create_directory(dir / "shared");
    write("shared/settings.bin", "kept");
    fs::create_symlink("shared/settings.bin", dir / "lum.ini");
    write("lum.ini." + ended + "-abcdefgh", "beside the link, not the file");
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {"settings.bin." + ended + "-abcdefgh", true},
        {"settings.bin." + ended + "-0123z9yx", true},
        {"settings.bin." + alive + "-abcdefgh", false},
        {"settings.bin." + self + "-abcdefgh", false},
        {"settings.bin.abcdefgh", false},
        {"settings.bin." + ended + "-abcdefg", false},
        {"settings.bin." + ended + "-abcdefghi", false},
        {"settings.bin." + ended + "-ABCDEFGH", false},
        {"settings.bin.-abcdefgh", false},
        {"settings.bin.x" + ended + "-abcdefgh", false},
        {"other.bin." + ended + "-abcdefgh", false},
        {"settings.bin" + ended + "-abcdefgh", false},
    };
    for (const Case& c : cases) write("shared/" + c.name, "left");
    fs::create_directory(dir / "shared" / ("settings.bin." + ended + "-folder00"));
    fs::create_symlink("settings.bin", dir / "shared" / ("settings.bin." + ended + "-linkname"));

    dos.removeStaleReplacements(path("lum.ini"));
    for (const Case& c : cases) EXPECT_EQ(!fs::exists(dir / "shared" / c.name), c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(dir / "shared" / ("settings.bin." + ended + "-folder00")));
    EXPECT_TRUE(fs::is_symlink(dir / "shared" / ("settings.bin." + ended + "-linkname")));
    EXPECT_TRUE(fs::exists(dir / ("lum.ini." + ended + "-abcdefgh")));
    EXPECT_EQ(contents("shared/settings.bin"), "kept");
}

// The names replaceFile makes are the ones the removal knows: writers killed at random moments
// of their writes leave nothing once the removal has run.
TEST_F(FileReplacementTest, WritersKilledDuringTheWriteLeaveNothingAfterTheRemoval) {
    write("lum.ini", "old");
    constexpr int KILLS = 20;
    for (int i = 0; i < KILLS; ++i) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            for (;;) dos.replaceFile(path("lum.ini"), NEW_BYTES);
        }
        ::usleep(useconds_t(1000 + 500 * i));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
    }
    const size_t leftovers = names().size() - 1;
    dos.removeStaleReplacements(path("lum.ini"));
    EXPECT_EQ(names(), std::vector<std::string>{"lum.ini"}) << leftovers << " leftovers before the removal";
    EXPECT_EQ(contents("lum.ini").size(), NEW_BYTES.size()) << "always whole";
}

}  // namespace
}  // namespace lum::platform
