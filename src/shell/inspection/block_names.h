// The block and layer names of the display-list directory, and the blocks that the block tiles
// screen and the block lists offer. Every read goes through the directory reader, which checks
// the file against the header and keeps the file position.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "display_list/list_directory.h"
#include "shell/drawing_view.h"

namespace lum::shell {

// The directory of the view's list file; false when there is no file or its directory cannot
// be read.
bool readViewDirectory(const DrawingView& view, display_list::ListDirectory& directory);

// A block is offered when it has a display list, a name, and, for a name beginning with an
// asterisk, the name is not an anonymous hatch (*X) or dimension (*D) and unnamed blocks are on.
bool blockSelectable(std::string_view name, int32_t listOffset, uint8_t unnamedBlocksOff);

// The offered blocks in block index order, with the view's own list offsets (null or missing
// entries count as no list) and the names of directory.
std::vector<int16_t> selectableBlocks(const DrawingView& view, const display_list::ListDirectory& directory);
// The same from the view's list file; empty when its directory cannot be read.
std::vector<int16_t> listSelectableBlocks(const DrawingView& view);

// The name of block (layer) i in the length-prefixed form of DrawingView::blockName: length
// byte L = characters + 2, the characters, a NUL; L = 0 when the name is empty or not there.
// A name longer than the 64 bytes hold keeps its first 62 characters.
using NameRecord = std::array<uint8_t, 64>;
NameRecord readBlockName(const DrawingView& view, int i);
NameRecord readLayerName(const DrawingView& view, int i);
// The same from a directory already read, for callers that look up several names.
NameRecord blockNameIn(const display_list::ListDirectory& directory, int i);
NameRecord layerNameIn(const display_list::ListDirectory& directory, int i);

NameRecord toNameRecord(std::string_view name);
// The characters of a length-prefixed name.
std::string_view nameRecordText(const NameRecord& record);

}  // namespace lum::shell
