// A private program directory for a viewer run object under test: the viewer's resource files
// of the build and the lum.ini of an earlier run, so a test's settings stay its own.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/settings.h"

namespace lum::shell::test {

// prefix, the running test's name and the process id: test programs run side by side keep apart.
inline std::filesystem::path testDirectory(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::temp_directory_path() / (prefix + info->name() + "-" + std::to_string(::getpid()));
}

inline void writeSettingsFile(const std::filesystem::path& dir, const SettingsBlock& block) {
    const auto image = encodeSettings(block);
    std::ofstream(dir / "lum.ini", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
}

// dir made afresh with the resource files and the settings of an earlier run (a first run
// would ask for the font directory).
inline void makeProgramDirectory(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : {"lum.rf", "lum1.rf", "lum.vf", "lum.mnu"})
        fs::copy_file(fs::path(LUM_BIN_DIR) / name, dir / name);
    SettingsBlock earlier;
    earlier.setFontDirectory((dir / "fonts/").string());
    writeSettingsFile(dir, earlier);
}

}  // namespace lum::shell::test
