// lum.ini as the end-to-end tests read and write it: the settings block and its bytes, and the
// file a recent entry names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "shell/settings.h"

namespace lum::e2e {

inline shell::SettingsBlock settingsOf(const std::vector<char>& bytes) {
    return shell::decodeSettings(std::string_view(bytes.data(), bytes.size()));
}

inline std::vector<uint8_t> bytesOf(const shell::SettingsBlock& block) {
    const auto image = shell::encodeSettings(block);
    return {image.begin(), image.end()};
}

// The file a recent entry names: the name itself when absolute, else from the entry's directory
// (after its drive letter). Paths too long for the name field keep the directory apart.
inline std::filesystem::path entryFile(const shell::RecentFileEntry& e) {
    std::string_view directory = e.directoryText();
    if (directory.starts_with("C:")) directory.remove_prefix(2);
    const std::filesystem::path name(e.nameText());
    return name.is_absolute() ? name : std::filesystem::path(directory) / name;
}

}  // namespace lum::e2e
