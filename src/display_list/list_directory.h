// The directory at the end of the display-list file, from the header's directoryOffset:
// blockCount int32 list offsets (0 = no list), blockCount block-name records, layerCount
// layer-name records, then the MView layer groups (mviewWords int16 words at mviewTableOffset,
// when mviewCount > 0) and the layer flags (layerCount bytes at layerFlagsOffset).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "display_list/list_header.h"

namespace lum::platform {
class File;
}

namespace lum::display_list {

struct ListDirectory {
    std::vector<int32_t> blockOffsets;
    std::vector<uint8_t> blockNameRecords;
    std::vector<uint8_t> layerNameRecords;
    std::vector<int16_t> mviewWords;  // empty when the drawing has no MViews
    std::vector<uint8_t> layerFlags;
};

// Reads the directory the header describes; the file position is kept. False (out cleared) when
// the header has no directory (an offset 0 or less, a negative count) or the file does not hold
// all of it.
bool readListDirectory(platform::File& file, const ListHeader& header, ListDirectory& out);

// Name `index` of a run of name records; empty when the records do not hold it.
std::string_view nameRecordAt(std::span<const uint8_t> records, int index);

}  // namespace lum::display_list
