#include "platform/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/fake_backend.h"

namespace lum::platform {
namespace {

namespace fs = std::filesystem;

class DosTest : public ::testing::Test {
protected:
    FakeBackend backend;
    Dos dos{backend};
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("lum-dos-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::vector<std::string> names(const std::string& pattern, uint8_t attributes) {
        std::vector<std::string> result;
        for (const DirEntry& e : dos.findFiles((dir / pattern).string(), attributes)) result.push_back(e.name);
        return result;
    }
};

TEST_F(DosTest, TextLinesEndWithEitherLineEnd) {
    write("t.txt", "one\r\ntwo\nthree");
    File file = dos.open((dir / "t.txt").string(), "r");
    ASSERT_TRUE(file);
    std::string line;
    std::vector<std::string> lines;
    while (file.readLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(file.size(), 14);
    ASSERT_TRUE(file.seek(-5, File::Origin::End));
    char bytes[8] = {};
    EXPECT_EQ(file.read(bytes, sizeof bytes), 5u);
    EXPECT_EQ(std::string(bytes, 5), "three");
    EXPECT_FALSE(dos.open((dir / "none").string(), "rb"));
}

// Fault 1: a FIFO with no writer held the open for good; every special file is refused at once,
// in every mode, while a regular file (also through a link) still opens and reads.
TEST_F(DosTest, SpecialFilesAreRefusedWithoutBlocking) {
    write("plain.dwg", "AC1009");
    const fs::path fifo = dir / "fifo.dwg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir / "folder.dwg");
    fs::create_symlink(dir / "fifo.dwg", dir / "link-to-fifo.dwg");
    fs::create_symlink(dir / "plain.dwg", dir / "link-to-plain.dwg");
    struct Case {
        std::string path;
        bool opens;
    };
    const Case cases[] = {
        {fifo.string(), false},
        {(dir / "link-to-fifo.dwg").string(), false},
        {(dir / "folder.dwg").string(), false},
        {"/dev/null", false},
        {"/dev/zero", false},
        {(dir / "plain.dwg").string(), true},
        {(dir / "link-to-plain.dwg").string(), true},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"rb", "r", "r+b"}) {
            File file = dos.open(c.path, mode);
            EXPECT_EQ(bool(file), c.opens) << c.path << " " << mode;
            if (!c.opens) continue;
            char bytes[8] = {};
            EXPECT_EQ(file.read(bytes, sizeof bytes), 6u) << "blocking mode restored for reads";
            EXPECT_EQ(file.size(), 6);
        }
    }
    EXPECT_FALSE(dos.open(fifo.string(), "wb"));
    EXPECT_FALSE(dos.open((dir / "folder.dwg").string(), "wb"));
}

// Fault 3: a directory opened behind the file layer's back has no size rather than 2^63-1.
TEST_F(DosTest, OnlyARegularFileHasASize) {
    File folder(std::fopen(dir.c_str(), "rb"));
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder.size(), -1);
}

TEST_F(DosTest, CreateNewNeverReusesANameNorFollowsALink) {
    const std::string path = (dir / "v.hoo").string();
    File created = dos.createNew(path);
    ASSERT_TRUE(created);
    EXPECT_EQ(created.write("abc", 3), 3u);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(dos.createNew(path));  // taken: never truncated
    created.close();
    EXPECT_EQ(fs::file_size(path), 3u);
    const std::string link = (dir / "link.hoo").string();
    fs::create_symlink(dir / "target", link);
    EXPECT_FALSE(dos.createNew(link));
    EXPECT_FALSE(fs::exists(dir / "target"));
}

TEST_F(DosTest, FindFilesMatchesWildcardsCaseInsensitivelyWithSizesAndDates) {
    write("A.DWG", "12345");
    write("b.dwg", "");
    write("c.dxf", "x");
    write(".hidden.dwg", "x");
    fs::create_directory(dir / "sub.dwg");
    EXPECT_EQ(names("*.DWG", 0), (std::vector<std::string>{"A.DWG", "b.dwg"}));
    EXPECT_EQ(names("?.dw?", 0), (std::vector<std::string>{"A.DWG", "b.dwg"}));
    EXPECT_EQ(names("*.dwg", ATTR_DIRECTORY), (std::vector<std::string>{"A.DWG", "b.dwg", "sub.dwg"}));
    EXPECT_EQ(names("*.*", ATTR_DIRECTORY),
              (std::vector<std::string>{".", "..", "A.DWG", "b.dwg", "c.dxf", "sub.dwg"}));
    EXPECT_EQ(names("*.dwg", ATTR_HIDDEN), (std::vector<std::string>{".hidden.dwg", "A.DWG", "b.dwg"}));
    const auto found = dos.findFiles((dir / "a.dwg").string(), ATTR_DIRECTORY);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].size_bytes, 5u);
    EXPECT_FALSE(found[0].attributes & ATTR_DIRECTORY);
    const int year = 1980 + (found[0].dosDate >> 9), month = (found[0].dosDate >> 5) & 15;
    EXPECT_GE(year, 2020);
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
    const auto subdir = dos.findFiles((dir / "sub*").string(), ATTR_DIRECTORY);
    ASSERT_EQ(subdir.size(), 1u);
    EXPECT_TRUE(subdir[0].attributes & ATTR_DIRECTORY);
    // The root has no "." or "..".
    for (const DirEntry& e : dos.findFiles("/*.*", ATTR_DIRECTORY)) EXPECT_NE(e.name.front(), '.') << e.name;
    EXPECT_TRUE(dos.findFiles((dir / "missing" / "*.*").string(), ATTR_DIRECTORY).empty());
    // A pattern without a directory searches the current one.
    const std::string start = dos.currentDirectory();
    ASSERT_TRUE(dos.changeDirectory(dir.string()));
    const auto here = dos.findFiles("*.dwg", 0);
    ASSERT_TRUE(dos.changeDirectory(start));
    ASSERT_EQ(here.size(), 2u);
    EXPECT_EQ(here[0].size_bytes, 5u);
}

TEST_F(DosTest, DirectoryDriveEnvironmentMemoryAndProgram) {
    const std::string start = dos.currentDirectory();
    ASSERT_TRUE(dos.changeDirectory(dir.string()));
    EXPECT_EQ(fs::path(dos.currentDirectory()), fs::canonical(dir));
    EXPECT_FALSE(dos.changeDirectory((dir / "missing").string()));
    ASSERT_TRUE(dos.changeDirectory(start));
    EXPECT_EQ(dos.currentDrive(), 2);
    EXPECT_TRUE(dos.selectDrive(2));
    EXPECT_FALSE(dos.selectDrive(0));
    ::setenv("LUM_TEST_VALUE", "x y", 1);
    EXPECT_EQ(dos.environment("LUM_TEST_VALUE"), "x y");
    EXPECT_FALSE(dos.environment("LUM_TEST_UNSET_VALUE"));
    const uint64_t free = dos.largestFreeBlock_bytes();
    EXPECT_GT(free, 0u);
    EXPECT_LE(free, uint64_t(256) << 20);
    dos.setFreeMemoryOverride(1234);
    EXPECT_EQ(dos.largestFreeBlock_bytes(), 1234u);
    EXPECT_EQ(fs::path(dos.programPath()).filename(), "test_platform");
    backend.advanceClock(40);
    EXPECT_EQ(dos.clockMs(), 40u);
}

TEST_F(DosTest, RemoveAndRename) {
    write("a", "1");
    EXPECT_TRUE(dos.rename((dir / "a").string(), (dir / "b").string()));
    EXPECT_TRUE(fs::exists(dir / "b"));
    EXPECT_TRUE(dos.remove((dir / "b").string()));
    EXPECT_FALSE(dos.remove((dir / "b").string()));
}

}  // namespace
}  // namespace lum::platform
