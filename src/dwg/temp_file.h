// The display-list file: private to one run, created exclusively under a unique name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"

namespace lum::platform {
class Dos;
}

namespace lum::dwg {

// Why no display-list file could be made: the first directory tried (the one TMP or TEMP
// names, else the system's) and the error number of its refusal.
struct TempFileFailure {
    std::string directory;
    int error = 0;
};

struct TempFile {
    platform::File file;
    std::string path;         // empty for an unnamed temporary file
    TempFileFailure failure;  // set when file is closed
};

// Candidate directories in order: TMP, then TEMP, then the system's temporary directory; each
// absolute (a relative one taken from the directory the run started in, so a later change of
// directory does not move it; left out when that directory is unknown) and ending with a
// separator.
std::vector<std::string> tempDirectories(const platform::Dos& dos);

// "v-<pid>-<number>.hoo"
std::string tempFileName(uint32_t number);

// Removes, from each directory, the display-list files that earlier runs left behind when they
// ended without closing them (a crash, a kill): only names of the pattern above, regular files
// of this user, whose pid is no living process.
void removeStaleTempFiles(const std::vector<std::string>& directories);

// Creates a new file in the first directory that takes one (never opening an existing file),
// else an unnamed temporary file; a closed file and its failure when all fail. nextNumber gives
// unique numbers.
TempFile createTempFile(platform::Dos& dos, const std::vector<std::string>& directories, uint32_t& nextNumber);

}  // namespace lum::dwg
