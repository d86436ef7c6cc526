// The loader's result byte.
#pragma once

#include <cstdint>

namespace lum::dwg {

enum LoadResult : uint8_t {
    LOAD_OK = 0,
    LOAD_NO_MEMORY = 34,        // not enough free memory for the drawing's tables
    LOAD_UNSUPPORTED = 76,      // version outside 1002..1009
    LOAD_NOT_DWG = 77,          // signature is not "AC" (or the file is shorter than its header)
    LOAD_NO_GRAPHICS = 88,      // the entities section is empty
    LOAD_NO_TEMP_FILE = 98,     // no display-list file could be created (TempFileFailure says where, why)
    LOAD_OPEN_FAILED = 99,      // the drawing file could not be opened
    LOAD_WRITE_FAILED = 100,    // a write or flush of the display-list file failed (a full disk)
    LOAD_TOO_MANY_NAMES = 101,  // a name table's records pass the 65535 bytes the list header holds
};

}  // namespace lum::dwg
