/*
 * Checks where the program looks for its resource files and where it keeps its settings, on small
 * directory trees built for each case. Both tests are tables: every row clears the test directory,
 * lays out what it needs, and compares the returned path with the expected one. The settings test
 * also replaces two environment variables for the length of a row, which is why they are put back
 * by a scoped object. The paths handed in name a program that need not exist; only its directory
 * matters.
 */
#include "shell/program_files.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/fake_backend.h"
#include "shell/program_directory.h"

namespace lum::shell {
namespace {

namespace fs = std::filesystem;

// Sets (or with nullopt unsets) an environment variable for the test's lifetime.
class ScopedVariable {
public:
    // The old value is copied into a string because the pointer from getenv may not survive the
    // setenv that follows. The name is kept as a pointer and must outlive the object, as a string
    // literal does.
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // A variable that was unset before is unset again and not left empty, since the two are
    // different states.
    ~ScopedVariable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// An installed tree (PREFIX/bin, PREFIX/share/lum) and a build tree (bin holds everything).
TEST(ResourceDirectory, BesideTheProgramElseTheInstalledShareDirectory) {
    struct Case {
        const char* what;
        std::vector<const char*> menuFiles;  // where lum.mnu lies, below the test directory
        const char* expected;                // the answer, below the test directory
    };
    const std::vector<Case> cases = {
        {"build tree", {"bin/lum.mnu"}, "bin/"},
        {"installed tree", {"share/lum/lum.mnu"}, "share/lum/"},
        {"both: the program's own directory wins", {"bin/lum.mnu", "share/lum/lum.mnu"}, "bin/"},
        {"neither: beside the program, to be reported missing there", {}, "bin/"},
        {"share/lum without the menu file", {"share/lum/other.mnu"}, "bin/"},
    };
    platform::FakeBackend backend;
    platform::Dos dos(backend);
    const fs::path dir = test::testDirectory("lum-resources-");
    // The bin directory exists in each row, so only the position of lum.mnu decides the answer.
    // The last row shows that the share directory alone is not enough.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        for (const char* file : c.menuFiles) touch(dir / file);
        EXPECT_EQ(resourceDirectory(dos, (dir / "bin" / "lum").string()), (dir / c.expected).string());
    }
    fs::remove_all(dir);
}

// The order is the program's directory, then XDG_CONFIG_HOME if it is an absolute path, then
// .config below HOME. With neither variable the answer falls back to the program's directory even
// though it is missing.
TEST(SettingsFilePath, BesideAWritableProgramDirectoryElseTheUserConfigDirectory) {
    struct Case {
        const char* what;
        bool programDirectoryExists;  // a missing directory is one nobody may write in, root included
        std::optional<std::string> xdgConfigHome, home;  // below the test directory when relative
        const char* expected;                            // below the test directory
    };
    const std::vector<Case> cases = {
        {"writable program directory", true, "xdg", "home", "bin/lum.ini"},
        {"XDG_CONFIG_HOME", false, "xdg/deeper", "home", "xdg/deeper/lum/lum.ini"},
        {"HOME without XDG_CONFIG_HOME", false, std::nullopt, "home", "home/.config/lum/lum.ini"},
        {"empty XDG_CONFIG_HOME", false, "", "home", "home/.config/lum/lum.ini"},
        {"relative XDG_CONFIG_HOME", false, "=relative", "home", "home/.config/lum/lum.ini"},
        {"neither variable", false, std::nullopt, std::nullopt, "bin/lum.ini"},
    };
    platform::FakeBackend backend;
    platform::Dos dos(backend);
    const fs::path dir = test::testDirectory("lum-settings-path-");
    // Unset and empty values pass through unchanged, "xdg" becomes an absolute path below the test
    // directory, and "=relative" loses its mark and stays relative.
    auto under = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
        if (!v || v->empty()) return v;
        if (v->starts_with('=')) return v->substr(1);  // given as it is: a relative path
        return (dir / *v).string();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.programDirectoryExists) fs::create_directories(dir / "bin");
        const ScopedVariable xdg("XDG_CONFIG_HOME", under(c.xdgConfigHome));
        const ScopedVariable home("HOME", under(c.home));

        const fs::path expected = dir / c.expected;
        EXPECT_EQ(settingsFilePath(dos, (dir / "bin" / "lum").string()), expected.string());
        // The user's configuration directory is created, for the user alone; no other is made.
        if (expected.parent_path() != dir / "bin") {
            struct stat info {};
            ASSERT_EQ(::stat(expected.parent_path().c_str(), &info), 0);
            // The mask 077 covers the group and other permission bits, so a directory made with
            // mode 0700 passes and 0755 fails.
            EXPECT_EQ(info.st_mode & 077, 0u);
        }
        // Looking up a path must leave no stray directories: when the answer lies under xdg, home
        // must not have appeared, and the other way round.
        for (const char* other : {"xdg", "home"}) {
            const bool answered = expected.string().starts_with((dir / other).string());
            EXPECT_EQ(fs::exists(dir / other), answered) << other;
        }
        EXPECT_FALSE(fs::exists("relative")) << "a relative XDG_CONFIG_HOME is not used";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lum::shell
