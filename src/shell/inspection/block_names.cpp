/*
 * Reads block and layer names from a view's display-list directory and decides which blocks can be
 * offered. A caller that wants one name passes the view, and the directory is read for that call;
 * a caller that wants several reads the directory once and passes it on. toNameRecord packs a name
 * into a fixed 64-byte record and nameRecordText turns it back into text.
 */
#include "shell/inspection/block_names.h"

#include <algorithm>
#include <cstring>

namespace lum::shell {
namespace {

// One byte goes to the length and one to the closing NUL, which leaves 62 for characters.
constexpr size_t NAME_RECORD_CHARS = std::tuple_size_v<NameRecord> - 2;

NameRecord readName(const DrawingView& view, int i, bool blocks) {
    display_list::ListDirectory directory;
    if (!readViewDirectory(view, directory)) return {};
    return blocks ? blockNameIn(directory, i) : layerNameIn(directory, i);
}

}  // namespace

bool readViewDirectory(const DrawingView& view, display_list::ListDirectory& directory) {
    return view.listFile && display_list::readListDirectory(*view.listFile, view, directory);
}

// DOOR gives the bytes 6, D, O, O, R, 0; the NUL is what remains of the zeroed record. The length
// byte is at most 62 + 2 = 64, so the cast loses nothing.
NameRecord toNameRecord(std::string_view name) {
    NameRecord record{};
    if (name.empty()) return record;
    const size_t n = std::min(name.size(), NAME_RECORD_CHARS);
    record[0] = uint8_t(n + 2);
    std::memcpy(record.data() + 1, name.data(), n);
    return record;
}

bool blockSelectable(std::string_view name, int32_t listOffset, uint8_t unnamedBlocksOff) {
    if (listOffset == 0 || name.empty()) return false;
    if (name[0] != '*') return true;
    // A lone asterisk has no second character; the NUL then passes both letter tests and
    // unnamedBlocksOff decides.
    const char second = name.size() > 1 ? name[1] : '\0';
    return second != 'X' && second != 'D' && unnamedBlocksOff == 0;
}

std::vector<int16_t> selectableBlocks(const DrawingView& view, const display_list::ListDirectory& directory) {
    std::vector<int16_t> blocks;
    if (!view.blockOffsets) return blocks;
    uint32_t pos = 0;
    std::string_view name;
    for (int16_t i = 0; i < view.blockCount; ++i) {
        // The records are walked in sequence, so one is read even for a block that is not offered,
        // to keep name and i in step. The first unreadable record ends the list.
        if (!display_list::readNameRecord(directory.blockNameRecords, pos, name)) break;
        if (blockSelectable(name, view.blockOffsets[i], view.unnamedBlocksOff)) blocks.push_back(i);
    }
    return blocks;
}

std::vector<int16_t> listSelectableBlocks(const DrawingView& view) {
    display_list::ListDirectory directory;
    if (view.blockCount <= 0 || !readViewDirectory(view, directory)) return {};
    return selectableBlocks(view, directory);
}

NameRecord readBlockName(const DrawingView& view, int i) { return readName(view, i, true); }
NameRecord blockNameIn(const display_list::ListDirectory& directory, int i) {
    return toNameRecord(display_list::nameRecordAt(directory.blockNameRecords, i));
}
NameRecord layerNameIn(const display_list::ListDirectory& directory, int i) {
    return toNameRecord(display_list::nameRecordAt(directory.layerNameRecords, i));
}
NameRecord readLayerName(const DrawingView& view, int i) { return readName(view, i, false); }

std::string_view nameRecordText(const NameRecord& record) {
    // This test also keeps the subtraction below from going negative. The min keeps the view
    // inside the record when the length byte claims more, as 200 would. The result points into
    // record, which must outlive it.
    if (record[0] <= 2) return {};
    return {reinterpret_cast<const char*>(record.data() + 1), std::min<size_t>(record[0] - 2, NAME_RECORD_CHARS)};
}

}  // namespace lum::shell
