// DOS services on the host: files, directory search, current directory and drive, environment,
// clock, free memory and the running program's own path.
//
// Host paths use the host's separator. There is one drive, C: (number 2, A: being 0), standing
// for the root of the file system; selecting any other drive fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file.h"

namespace lum::platform {

class Backend;

// Directory search attribute bits, as DOS has them.
inline constexpr uint8_t ATTR_READ_ONLY = 0x01;
inline constexpr uint8_t ATTR_HIDDEN = 0x02;
inline constexpr uint8_t ATTR_SYSTEM = 0x04;
inline constexpr uint8_t ATTR_DIRECTORY = 0x10;
inline constexpr uint8_t ATTR_ARCHIVE = 0x20;

struct DirEntry {
    std::string name;  // file name without directory
    uint8_t attributes = 0;
    uint64_t size_bytes = 0;
    uint16_t dosDate = 0;  // bits 15-9 year-1980, 8-5 month, 4-0 day
    uint16_t dosTime = 0;  // bits 15-11 hours, 10-5 minutes, 4-0 seconds/2
};

class Dos {
public:
    explicit Dos(Backend& backend) : backend_(backend) {}

    // mode as for fopen: "rb", "wb", "r+b", "r" (text), "w" (text) ... Never blocks in the open;
    // anything but a regular file (a FIFO, a device, a directory) gives a closed File.
    File open(const std::string& path, const char* mode);
    // Creates a new file that did not exist (never follows a link, never truncates); closed
    // File when the name is taken or the directory is not writable.
    File createNew(const std::string& path);
    // Like createNew, under path followed by a random suffix: the name is returned in createdPath.
    // Unique among programs creating files beside one another at the same moment.
    File createUnique(const std::string& path, std::string& createdPath);
    // The file a chain of symbolic links ends at (which need not exist); path when it is no link.
    std::string linkTarget(const std::string& path) const;
    bool remove(const std::string& path);
    bool rename(const std::string& from, const std::string& to);

    // Entries of the directory part of pattern whose names match its wildcard part (* and ?,
    // case-insensitive), with directories only when attributes has ATTR_DIRECTORY. "." and ".."
    // are listed for directories other than the root. Entries that cannot be read (a file
    // without read permission, a directory that cannot be listed, a broken link) are left out.
    std::vector<DirEntry> findFiles(const std::string& pattern, uint8_t attributes);

    // The absolute host path of the current directory. When the host cannot tell it (the
    // directory was removed), the last one it told, else $PWD, else "/".
    std::string currentDirectory();
    bool changeDirectory(const std::string& path);
    // When the current directory was removed, makes the nearest directory above it that still
    // exists current and returns the removed one's path; nullopt while the current one exists.
    std::optional<std::string> leaveRemovedDirectory();
    uint8_t currentDrive() const { return 2; }  // C:
    bool selectDrive(uint8_t drive) const { return drive == 2; }

    std::optional<std::string> environment(const std::string& name) const;

    uint32_t clockMs();

    // Largest block of memory the program may still allocate, in bytes. Tests set an override.
    uint64_t largestFreeBlock_bytes() const;
    void setFreeMemoryOverride(std::optional<uint64_t> bytes) { freeMemoryOverride_ = bytes; }

    // Absolute path of the running program file, from the operating system.
    std::string programPath() const;

private:
    Backend& backend_;
    std::optional<uint64_t> freeMemoryOverride_;
    std::string knownDirectory_;  // the current directory as the host last told it
};

}  // namespace lum::platform
