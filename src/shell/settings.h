// lum.ini: the settings block stored byte for byte (6590 bytes, little-endian, no padding).
//
//   0   int16   background colour (15, 8 or 0)
//   2   uint8   swap black/white
//   3   uint8   raster font choice (0 lum.rf, 1 lum1.rf)
//   4   uint8   SHX text on
//   5   65      SHX font directory, NUL-terminated
//   70  20x326  recent files, most recent first: int16 drive (0 = unused, 3 = C:),
//               260 bytes directory (with drive letter), 64 bytes name
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace lum::platform {
class Dos;
}

namespace lum::shell {

inline constexpr size_t SETTINGS_BYTES = 6590;
inline constexpr size_t RECENT_FILE_COUNT = 20;
inline constexpr size_t RECENT_DIRECTORY_BYTES = 260;
inline constexpr size_t RECENT_NAME_BYTES = 64;
inline constexpr size_t FONT_DIRECTORY_BYTES = 65;

struct RecentFileEntry {
    int16_t drive = 0;
    std::array<char, RECENT_DIRECTORY_BYTES> directory{};
    std::array<char, RECENT_NAME_BYTES> name{};

    bool used() const { return drive != 0; }
    std::string_view directoryText() const;
    std::string_view nameText() const;
};

struct SettingsBlock {
    int16_t backgroundColour = screen::ScreenColour::DarkGrey;
    uint8_t swapBlackWhite = 0;
    uint8_t rasterFontChoice = 1;
    uint8_t shxTextOn = 1;
    std::array<char, FONT_DIRECTORY_BYTES> fontDirectory{};
    std::array<RecentFileEntry, RECENT_FILE_COUNT> recentFiles{};

    std::string_view fontDirectoryText() const;
    void setFontDirectory(std::string_view directory);  // at most 64 characters kept
};

std::array<uint8_t, SETTINGS_BYTES> encodeSettings(const SettingsBlock& block);
// The bytes present replace the defaults; bytes past 6590 are ignored.
SettingsBlock decodeSettings(std::string_view bytes, SettingsBlock defaults = {});

// What the start found at lum.ini's path: whether the run is a first one, and whether its exit
// may write over the file.
struct StoredSettings {
    enum class State {
        Read,        // a regular file, read
        Missing,     // none there, or no regular file (a FIFO, a device, a directory): a first run
        Unreadable,  // there but it could not be read: the run goes on with the defaults
    };
    State state = State::Missing;
    std::string reason;  // why an unreadable file could not be read
};

// Reads lum.ini at path into block. A missing or unreadable file leaves block at the defaults
// with defaultFontDirectory as its font directory. Never blocks (a FIFO is not opened for a read).
StoredSettings readSettings(platform::Dos& dos, const std::string& path, SettingsBlock& block,
                            std::string_view defaultFontDirectory);
// Whether the exit writes block to lum.ini at path: never over a file the start could not read
// (the user's settings would be lost), and not when the file holds these very bytes already (no
// rename, no sync of the disk for a run that changed nothing).
bool settingsNeedWriting(platform::Dos& dos, const std::string& path, const StoredSettings& stored,
                         const SettingsBlock& block);
// Replaces lum.ini (through links: the file the last one names) with the 6590 bytes, as
// Dos::replaceFile does: a crash or another viewer saving at the same moment never leaves a
// half-written file, and only a regular file is written over. On failure the old file stays as
// it was and the reason is returned.
std::optional<std::string> writeSettings(platform::Dos& dos, const std::string& path, const SettingsBlock& block);

// Enters a drawing at the top of the recent-file list: the same directory and name move to the
// top, a new one pushes the others down (the 20th is dropped). An unused entry is not entered.
void rememberRecentFile(SettingsBlock& block, const RecentFileEntry& entry);

// The entry for a drawing opened as openPath with the current directory cwd (a host path).
// Paths whose name would not fit the 64-byte name field are stored as their own directory and
// file name, so the entry still reopens the drawing. A directory or name that does not fit its
// field whole gives an unused entry (drive 0).
RecentFileEntry makeRecentFileEntry(std::string_view cwd, std::string_view openPath);

}  // namespace lum::shell
