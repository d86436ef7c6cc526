#include "shell/settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos.h"
#include "platform/fake_backend.h"

namespace lum::shell {
namespace {

RecentFileEntry entry(const std::string& dir, const std::string& name) { return makeRecentFileEntry(dir, name); }

std::string numbered(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%d.DWG", i);
    return name;
}

TEST(SettingsBlock, DefaultsAndLayout) {
    SettingsBlock block;
    block.setFontDirectory("/opt/fonts/");
    const auto bytes = encodeSettings(block);
    ASSERT_EQ(bytes.size(), 6590u);
    EXPECT_EQ(bytes[0], 15);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0);  // swap
    EXPECT_EQ(bytes[3], 1);  // lum1.rf
    EXPECT_EQ(bytes[4], 1);  // SHX on
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[5])), "/opt/fonts/");
    rememberRecentFile(block, entry("/d", "A.DWG"));
    const auto withEntry = encodeSettings(block);
    EXPECT_EQ(withEntry[70], 3);  // drive C:
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&withEntry[72])), "C:/d");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&withEntry[70 + 262])), "A.DWG");
}

TEST(SettingsBlock, ShortFileKeepsDefaultsForMissingBytes) {
    SettingsBlock stored;
    stored.backgroundColour = 0;
    stored.swapBlackWhite = 1;
    stored.rasterFontChoice = 0;
    const auto bytes = encodeSettings(stored);
    // Only the first three bytes present: background 0 and the swap flag; the font choice
    // keeps its default.
    const SettingsBlock read = decodeSettings(std::string_view(reinterpret_cast<const char*>(bytes.data()), 3));
    EXPECT_EQ(read.backgroundColour, 0);
    EXPECT_EQ(read.swapBlackWhite, 1);
    EXPECT_EQ(read.rasterFontChoice, 1);
    EXPECT_EQ(read.shxTextOn, 1);
}

TEST(SettingsBlock, LongFileUsesFirstBytesOnly) {
    SettingsBlock stored;
    stored.backgroundColour = 8;
    auto bytes = encodeSettings(stored);
    std::string longer(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    longer += std::string(100, 'x');
    const SettingsBlock read = decodeSettings(longer);
    EXPECT_EQ(read.backgroundColour, 8);
    EXPECT_EQ(encodeSettings(read), bytes);
}

TEST(RecentFiles, SameFileTwiceLeavesOneEntryOnTop) {
    SettingsBlock block;
    rememberRecentFile(block, entry("/d", "A.DWG"));
    rememberRecentFile(block, entry("/d", "B.DWG"));
    rememberRecentFile(block, entry("/d", "B.DWG"));
    EXPECT_EQ(block.recentFiles[0].nameText(), "B.DWG");
    EXPECT_EQ(block.recentFiles[1].nameText(), "A.DWG");
    EXPECT_FALSE(block.recentFiles[2].used());
}

TEST(RecentFiles, TwentyFirstDropsTheOldest) {
    SettingsBlock block;
    for (int i = 0; i < 21; ++i) rememberRecentFile(block, entry("/d", numbered(i)));
    EXPECT_EQ(block.recentFiles[0].nameText(), "F20.DWG");
    EXPECT_EQ(block.recentFiles[19].nameText(), "F1.DWG");
    for (const auto& e : block.recentFiles) EXPECT_NE(e.nameText(), "F0.DWG");
}

TEST(RecentFiles, EntryAtPositionFiveMovesToTop) {
    SettingsBlock block;
    for (int i = 19; i >= 0; --i) rememberRecentFile(block, entry("/d", numbered(i)));
    ASSERT_EQ(block.recentFiles[5].nameText(), "F5.DWG");
    rememberRecentFile(block, entry("/d", "F5.DWG"));
    const char* expected[] = {"F5", "F0", "F1", "F2", "F3", "F4", "F6", "F7"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(block.recentFiles[i].nameText(), std::string(expected[i]) + ".DWG") << i;
    EXPECT_EQ(block.recentFiles[19].nameText(), "F19.DWG");
}

TEST(RecentFiles, SameNameInAnotherDirectoryIsAnotherEntry) {
    SettingsBlock block;
    rememberRecentFile(block, entry("/a", "X.DWG"));
    rememberRecentFile(block, entry("/b", "X.DWG"));
    EXPECT_EQ(block.recentFiles[0].directoryText(), "C:/b");
    EXPECT_EQ(block.recentFiles[1].directoryText(), "C:/a");
}

TEST(RecentFiles, LongPathIsStoredAsDirectoryAndName) {
    const std::string dir = "/very/long/directory/name/that/goes/on/and/on/for/more/than/sixty/four";
    const RecentFileEntry e = makeRecentFileEntry("/cwd", dir + "/drawing.dwg");
    EXPECT_EQ(e.directoryText(), "C:" + dir);
    EXPECT_EQ(e.nameText(), "drawing.dwg");
    const std::string sub = "some/relative/sub/directories/deep/enough/to/pass/sixty/four";
    const RecentFileEntry relative = makeRecentFileEntry("/cwd", sub + "/x.dwg");
    EXPECT_EQ(relative.directoryText(), "C:/cwd/" + sub);
    EXPECT_EQ(relative.nameText(), "x.dwg");
}

// Fault 9: a directory cut at its 259 bytes named a directory that does not exist; a path whose
// directory or name does not fit whole is not remembered, and the list stays as it was.
TEST(RecentFiles, PathThatDoesNotFitItsFieldsIsNotRemembered) {
    const std::string fits(RECENT_DIRECTORY_BYTES - 1 - 2 - 1, 'd');  // "C:/" + this: 259 bytes
    const std::string longName(RECENT_NAME_BYTES, 'n');
    struct Case {
        std::string cwd, openPath;
        bool remembered;
    };
    const Case cases[] = {
        {"/" + fits, "A.DWG", true},
        {"/" + fits + "x", "A.DWG", false},
        {"/cwd", "/" + fits + "/" + std::string(59, 'a') + ".DWG", true},
        {"/cwd", "/" + fits + "x/" + std::string(59, 'a') + ".DWG", false},
        {"/cwd", "/d/" + longName, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cwd + " " + c.openPath);
        SettingsBlock block;
        rememberRecentFile(block, entry("/d", "KEPT.DWG"));
        rememberRecentFile(block, makeRecentFileEntry(c.cwd, c.openPath));
        EXPECT_EQ(block.recentFiles[1].used(), c.remembered);
        EXPECT_EQ(block.recentFiles[c.remembered ? 1 : 0].nameText(), "KEPT.DWG");
        if (c.remembered) {
            EXPECT_EQ(block.recentFiles[0].directoryText().size(), RECENT_DIRECTORY_BYTES - 1);
        }
    }
}

namespace fs = std::filesystem;

class WriteSettingsTest : public ::testing::Test {
protected:
    platform::FakeBackend backend;
    platform::Dos dos{backend};
    fs::path dir;
    SettingsBlock block;

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("lum-settings-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "program");
        block.backgroundColour = 8;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string iniPath() const { return (dir / "program" / "lum.ini").string(); }
    static std::vector<char> bytesOf(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::vector<std::string> namesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(WriteSettingsTest, WritesTheBlockAndLeavesNoOtherFile) {
    std::ofstream(iniPath()) << "old";
    EXPECT_EQ(writeSettings(dos, iniPath(), block), std::nullopt);
    const auto written = bytesOf(iniPath());
    ASSERT_EQ(written.size(), SETTINGS_BYTES);
    EXPECT_EQ(decodeSettings(std::string_view(written.data(), written.size())).backgroundColour, 8);
    EXPECT_EQ(namesIn(dir / "program"), std::vector<std::string>{"lum.ini"});
}

// Fault 7: a link at lum.ini was replaced by a regular file; the file it names is replaced and
// the new one is made beside it, the link stays (also a relative link through a second one).
TEST_F(WriteSettingsTest, ALinkIsWrittenThrough) {
    fs::create_directories(dir / "shared");
    std::ofstream(dir / "shared" / "settings.bin") << "old";
    fs::create_symlink("../shared/settings.bin", dir / "program" / "middle.ini");
    fs::create_symlink("middle.ini", iniPath());
    EXPECT_EQ(writeSettings(dos, iniPath(), block), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(iniPath()));
    EXPECT_TRUE(fs::is_symlink(dir / "program" / "middle.ini"));
    EXPECT_EQ(bytesOf(dir / "shared" / "settings.bin").size(), SETTINGS_BYTES);
    EXPECT_EQ(namesIn(dir / "shared"), std::vector<std::string>{"settings.bin"});
    EXPECT_EQ(namesIn(dir / "program"), (std::vector<std::string>{"lum.ini", "middle.ini"}));
}

// Fault 6: when lum.ini cannot be written the reason comes back and nothing is changed.
TEST_F(WriteSettingsTest, AFailureGivesTheReasonAndChangesNothing) {
    fs::create_directory(iniPath());
    std::ofstream(fs::path(iniPath()) / "inside") << "kept";
    EXPECT_EQ(writeSettings(dos, iniPath(), block), std::optional<std::string>("Is a directory"));
    EXPECT_EQ(namesIn(dir / "program"), std::vector<std::string>{"lum.ini"});
    EXPECT_EQ(namesIn(iniPath()), std::vector<std::string>{"inside"});

    const std::string nowhere = (dir / "gone" / "lum.ini").string();
    EXPECT_EQ(writeSettings(dos, nowhere, block), std::optional<std::string>("No such file or directory"));
}

// A lum.ini that exists but could not be read was taken as missing: the first-run prompt came
// and the exit wrote the defaults over the user's file. What the start finds is told apart: no
// file or no regular one is a first run, a file it cannot read is unreadable with its reason,
// and the block holds the defaults (fonts beside the program) unless the file was read.
TEST_F(WriteSettingsTest, ReadTellsMissingFromUnreadable) {
    using State = StoredSettings::State;
    const fs::path program = dir / "program";
    SettingsBlock stored;
    stored.backgroundColour = 0;
    const auto image = encodeSettings(stored);
    auto writeIni = [&](const fs::path& at, size_t bytes) {
        std::ofstream(at, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(bytes));
    };
    writeIni(program / "whole.ini", SETTINGS_BYTES);
    writeIni(program / "short.ini", 3);
    ASSERT_EQ(::mkfifo((program / "fifo.ini").c_str(), 0600), 0);
    fs::create_directory(program / "folder.ini");
    fs::create_symlink("nothing.ini", program / "dangling.ini");
    fs::create_symlink("loop-b.ini", program / "loop-a.ini");
    fs::create_symlink("loop-a.ini", program / "loop-b.ini");
    writeIni(program / "locked.ini", SETTINGS_BYTES);
    fs::permissions(program / "locked.ini", fs::perms::none);
    const bool modesBind = ::access((program / "locked.ini").c_str(), R_OK) != 0;  // not for root
    struct Case {
        const char* name;
        State state;
        std::string reason;
        int16_t background;
    };
    std::vector<Case> cases = {
        {"whole.ini", State::Read, "", 0},
        {"short.ini", State::Read, "", 0},
        {"none.ini", State::Missing, "", 15},
        {"dangling.ini", State::Missing, "", 15},
        {"fifo.ini", State::Missing, "", 15},
        {"folder.ini", State::Missing, "", 15},
        {"loop-a.ini", State::Unreadable, "Too many levels of symbolic links", 15},
    };
    if (modesBind) cases.push_back({"locked.ini", State::Unreadable, "Permission denied", 15});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsBlock read;
        read.backgroundColour = 8;
        const StoredSettings found = readSettings(dos, (program / c.name).string(), read, "/fonts/");
        EXPECT_EQ(found.state, c.state);
        EXPECT_EQ(found.reason, c.reason);
        EXPECT_EQ(read.backgroundColour, c.background);
        EXPECT_EQ(read.fontDirectoryText(), c.state == State::Read ? "" : "/fonts/");
    }
}

// An unchanged lum.ini was renamed over and synced to the disk at every exit. It is written when
// the block differs from the file's bytes (also when the file is longer or shorter than the block,
// or gone), never over a file the start could not read.
TEST_F(WriteSettingsTest, WrittenOnlyWhenTheFileDoesNotHoldTheBlock) {
    using State = StoredSettings::State;
    const auto image = encodeSettings(block);
    SettingsBlock other = block;
    other.shxTextOn = 0;
    auto bytesWith = [&](size_t size) {
        std::string bytes(reinterpret_cast<const char*>(image.data()), image.size());
        bytes.resize(size, 'x');
        return bytes;
    };
    const struct {
        std::optional<std::string> file;  // nothing: no file
        State state;
        const SettingsBlock& block;
        bool written;
    } cases[] = {
        {bytesWith(SETTINGS_BYTES), State::Read, block, false},
        {bytesWith(SETTINGS_BYTES), State::Read, other, true},
        {bytesWith(SETTINGS_BYTES + 1), State::Read, block, true},
        {bytesWith(SETTINGS_BYTES - 1), State::Read, block, true},
        {std::nullopt, State::Read, block, true},
        {std::nullopt, State::Missing, block, true},
        {bytesWith(SETTINGS_BYTES), State::Unreadable, other, false},
        {std::nullopt, State::Unreadable, block, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.file ? c.file->size() : 0) << " " << int(c.state) << " " << c.written);
        fs::remove(iniPath());
        if (c.file) std::ofstream(iniPath(), std::ios::binary) << *c.file;
        StoredSettings stored;
        stored.state = c.state;
        EXPECT_EQ(settingsNeedWriting(dos, iniPath(), stored, c.block), c.written);
    }
}

// Fault 5: two viewers saving together shared one temporary name, and one removed the other's
// file before it was renamed, leaving lum.ini empty. Every save succeeds and lum.ini is whole
// at every moment.
TEST_F(WriteSettingsTest, SavesAtTheSameMomentNeverLeaveAPartFile) {
    std::ofstream(iniPath(), std::ios::binary).write(std::vector<char>(SETTINGS_BYTES).data(), SETTINGS_BYTES);
    std::atomic<bool> writing{true};
    std::atomic<int> failures{0}, partReads{0};
    std::thread reader([&] {
        while (writing) {
            const auto bytes = bytesOf(iniPath());
            if (bytes.size() != SETTINGS_BYTES) ++partReads;
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&, w] {
            SettingsBlock own;
            own.backgroundColour = int16_t(w);
            for (int i = 0; i < 100; ++i)
                if (writeSettings(dos, iniPath(), own)) ++failures;
        });
    }
    for (std::thread& t : writers) t.join();
    writing = false;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(partReads, 0);
    EXPECT_EQ(bytesOf(iniPath()).size(), SETTINGS_BYTES);
    EXPECT_EQ(namesIn(dir / "program"), std::vector<std::string>{"lum.ini"});
}

}  // namespace
}  // namespace lum::shell
