// DOS services on the host: files, directory search, current directory and drive, environment,
// clock, free memory and the running program's own path.
//
// Host paths use the host's separator. There is one drive, C: (number 2, A: being 0), standing
// for the root of the file system; selecting any other drive fails.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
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

// What a path names, through symbolic links.
enum class FileKind {
    Missing,      // nothing there (or a link that names nothing)
    Regular,      // a regular file
    Special,      // a directory, FIFO, device or socket
    Unreachable,  // the host cannot tell (a link loop, a directory it may not search): errno says why
};

// The reason given when a path to be replaced names something other than a regular file.
inline constexpr const char* NOT_A_REGULAR_FILE = "not a regular file";

class Dos {
public:
    // Takes note of the current directory: the directory the run started in.
    explicit Dos(Backend& backend);

    // mode as for fopen: "rb", "wb", "r+b", "r" (text), "w" (text) ... Never blocks in the open;
    // anything but a regular file (a FIFO, a device, a directory) gives a closed File.
    File open(const std::string& path, const char* mode);
    // Creates a new file that did not exist (never follows a link, never truncates); closed
    // File when the name is taken or the directory is not writable.
    File createNew(const std::string& path);
    // Replaces the file at path whole with bytes: they go to a new file beside it, synced to the
    // disk, which is then renamed over it, so no reader ever sees a part. Through symbolic links
    // the file the last one names is replaced and the links stay. Only a regular file is replaced
    // (anything else: NOT_A_REGULAR_FILE, or "Is a directory"); it keeps its mode, and its owner
    // and group as far as the process may set them. A new file gets 0666 less the umask. On
    // failure the old file stays as it was and the reason is returned.
    std::optional<std::string> replaceFile(const std::string& path, std::span<const uint8_t> bytes);
    // Removes the new files of replaceFile for path ("NAME.PID-XXXXXXXX" beside the file it
    // replaces) whose process has ended (a kill during the write): regular files of this user.
    void removeStaleReplacements(const std::string& path) const;
    // The file a chain of symbolic links ends at (which need not exist); path when it is no link.
    std::string linkTarget(const std::string& path) const;
    FileKind kindOf(const std::string& path) const;
    bool remove(const std::string& path);
    bool rename(const std::string& from, const std::string& to);

    // Entries of the directory part of pattern whose names match its wildcard part (* and ?,
    // case-insensitive), with directories only when attributes has ATTR_DIRECTORY. "." and ".."
    // are listed for directories other than the root. Entries that cannot be read (a file
    // without read permission, a directory that cannot be listed, a broken link) are left out.
    std::vector<DirEntry> findFiles(const std::string& pattern, uint8_t attributes);

    // A directory this program may create files in (searchable and writable).
    bool directoryWritable(const std::string& path) const;
    // Creates the directory and any missing parents, private to the user (mode 0700 before the
    // umask); true when it exists afterwards.
    bool makeDirectories(const std::string& path);

    // The absolute host path of the current directory. When the host cannot tell it (the
    // directory was removed), the last one it told, else $PWD, else "/".
    std::string currentDirectory();
    // The current directory when this Dos was made (nothing when the host could not tell, as
    // when it had been removed): what relative settings of the start, such as TMP, mean.
    const std::optional<std::string>& startDirectory() const { return startDirectory_; }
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
    std::optional<std::string> startDirectory_;
    std::optional<uint64_t> freeMemoryOverride_;
    std::string knownDirectory_;  // the current directory as the host last told it
};

}  // namespace lum::platform
