#include "display_list/list_directory.h"

#include "platform/file.h"

namespace lum::display_list {
namespace {

bool readAt(platform::File& file, int64_t at, std::vector<uint8_t>& bytes) {
    return file.seek(at) && file.read(bytes.data(), bytes.size()) == bytes.size();
}

// The name records are found by count (blockCount, then layerCount records) between the block
// offsets and the MView groups or layer flags: the header's int16 sizes wrap for long tables.
bool splitNames(const std::vector<uint8_t>& names, const ListHeader& h, ListDirectory& out) {
    uint32_t pos = 0;
    std::string_view name;
    for (int i = 0; i < h.blockCount; ++i)
        if (!readNameRecord(names, pos, name)) return false;
    const uint32_t blockEnd = pos;
    for (int i = 0; i < h.layerCount; ++i)
        if (!readNameRecord(names, pos, name)) return false;
    out.blockNameRecords.assign(names.begin(), names.begin() + blockEnd);
    out.layerNameRecords.assign(names.begin() + blockEnd, names.begin() + pos);
    return true;
}

bool readParts(platform::File& file, const ListHeader& h, ListDirectory& out) {
    if (h.directoryOffset <= 0 || h.blockCount < 0 || h.layerCount < 0 || h.layerFlagsOffset <= 0) return false;
    const bool mviews = h.mviewCount > 0;
    if (mviews && (h.mviewWords < 0 || h.mviewTableOffset <= 0)) return false;
    std::vector<uint8_t> offsets(4 * size_t(h.blockCount));
    const int64_t namesAt = int64_t(h.directoryOffset) + int64_t(offsets.size());
    const int64_t namesEnd = mviews ? h.mviewTableOffset : h.layerFlagsOffset;
    if (namesEnd < namesAt) return false;
    std::vector<uint8_t> names(size_t(namesEnd - namesAt));
    if (!readAt(file, h.directoryOffset, offsets) || !readAt(file, namesAt, names) || !splitNames(names, h, out))
        return false;
    out.blockOffsets.resize(size_t(h.blockCount));
    for (size_t i = 0; i < out.blockOffsets.size(); ++i) out.blockOffsets[i] = loadI32(&offsets[4 * i]);

    if (mviews) {
        std::vector<uint8_t> words(2 * size_t(h.mviewWords));
        if (!readAt(file, h.mviewTableOffset, words)) return false;
        out.mviewWords.resize(size_t(h.mviewWords));
        for (size_t i = 0; i < out.mviewWords.size(); ++i) out.mviewWords[i] = loadI16(&words[2 * i]);
    }
    out.layerFlags.resize(size_t(h.layerCount));
    return readAt(file, h.layerFlagsOffset, out.layerFlags);
}

}  // namespace

bool readListDirectory(platform::File& file, const ListHeader& header, ListDirectory& out) {
    out = {};
    const int64_t position = file.tell();
    const bool whole = readParts(file, header, out);
    file.seek(position);
    if (!whole) out = {};
    return whole;
}

std::string_view nameRecordAt(std::span<const uint8_t> records, int index) {
    if (index < 0) return {};
    uint32_t pos = 0;
    std::string_view name;
    for (int i = 0; i <= index; ++i)
        if (!readNameRecord(records, pos, name)) return {};
    return name;
}

}  // namespace lum::display_list
