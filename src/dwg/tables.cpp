// The LAYER, BLOCK and STYLE tables: entries read whole, one at a time, into the entry buffer;
// the name records of the display-list directory.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dwg/load_state.h"
#include "dwg/tables.h"

namespace lum::dwg {

namespace {

// Reads entry i of a table (sequentially: the file is at its start). Bytes the file does not
// hold read as 0 and mark the drawing damaged; bytes beyond the entry buffer are skipped.
void readEntry(LoadState& s, const TableDescriptor& table) {
    std::memset(s.buffers.entryBuffer.data(), 0, s.buffers.entryBuffer.size());
    if (table.recordSize <= 0) return;
    const size_t size = size_t(table.recordSize);
    const size_t n = std::min(size, s.buffers.entryBuffer.size());
    if (s.dwg->read(s.buffers.entryBuffer.data(), n) != n) s.damaged = true;
    if (size > n) s.dwg->seek(int64_t(size - n), platform::File::Origin::Current);
}

// The table's entries end past the file's last byte (a file cut short inside its table area).
bool tablePastEnd(const TableDescriptor& table, int64_t fileSize) {
    if (table.count <= 0 || table.recordSize <= 0) return false;
    return int64_t(table.fileOffset) + int64_t(table.count) * table.recordSize > fileSize;
}

size_t nameLength(const uint8_t* entry) {
    size_t n = 0;
    while (n < TE_NAME_BYTES && entry[TE_NAME + n] != 0) ++n;
    return n;
}

void appendNameRecord(std::vector<uint8_t>& out, const uint8_t* name, size_t length, const char* suffix) {
    const size_t suffixLength = std::strlen(suffix);
    out.push_back(uint8_t(1 + length + suffixLength + 1));
    out.insert(out.end(), name, name + length);
    out.insert(out.end(), suffix, suffix + suffixLength);
    out.push_back(0);
}

}  // namespace

void markTablesPastFileEnd(LoadState& s) {
    const int64_t fileSize = s.dwg->size();
    if (fileSize < 0) return;  // no length to compare with: the reads find a short table
    const DwgHeader& h = s.header;
    if (tablePastEnd(h.layerTable, fileSize) || tablePastEnd(h.blockTable, fileSize) ||
        tablePastEnd(h.styleTable, fileSize))
        s.damaged = true;
}

void readLayerTable(LoadState& s) {
    const TableDescriptor& table = s.header.layerTable;
    s.dwg->seek(table.fileOffset);
    for (int i = 0; i < s.layerCount; ++i) {
        readEntry(s, table);
        const uint8_t* entry = s.buffers.entryBuffer.data();
        const int16_t colour = loadI16(entry + s.nameEnd);
        if (i == 0) s.layerZeroColour = uint8_t(std::abs(int(colour)) % 256);
        s.layerFlags[size_t(i)] = ((entry[TE_FLAGS] & LAYER_FROZEN) || colour < 0) ? 0 : uint8_t(colour);
    }
}

void readBlockTable(LoadState& s) {
    if (s.blockCount == 0) return;
    const TableDescriptor& table = s.header.blockTable;
    s.dwg->seek(table.fileOffset);
    for (int i = 0; i < s.blockCount; ++i) {
        readEntry(s, table);
        uint8_t* entry = s.buffers.entryBuffer.data();
        entry[s.nameEnd + 3] = 0;
        s.blockOffsets[size_t(i)] = (entry[TE_FLAGS] & BLOCK_NO_DEFINITION)
                                        ? 0
                                        : int32_t(loadU32(entry + s.nameEnd) + uint32_t(s.header.blocksStart));
        s.blockKind[size_t(i)] = blockKindOf(entry + TE_NAME);
    }
}

std::vector<uint8_t> blockNameRecords(LoadState& s) {
    std::vector<uint8_t> out;
    if (s.blockCount == 0) return out;
    const TableDescriptor& table = s.header.blockTable;
    s.dwg->seek(table.fileOffset);
    for (int i = 0; i < s.blockCount; ++i) {
        readEntry(s, table);
        uint8_t* entry = s.buffers.entryBuffer.data();
        entry[s.nameEnd + 3] = 0;
        if (s.blockOffsets[size_t(i)] == 0) {
            out.push_back(1);
            continue;
        }
        char suffix[16] = "";
        if (s.blockKind[size_t(i)] == BLOCK_ANONYMOUS) std::snprintf(suffix, sizeof suffix, " #%d", i);
        appendNameRecord(out, entry + TE_NAME, nameLength(entry), suffix);
    }
    return out;
}

std::vector<uint8_t> layerNameRecords(LoadState& s) {
    std::vector<uint8_t> out;
    const TableDescriptor& table = s.header.layerTable;
    s.dwg->seek(table.fileOffset);
    for (int i = 0; i < s.layerCount; ++i) {
        readEntry(s, table);
        appendNameRecord(out, s.buffers.entryBuffer.data() + TE_NAME, nameLength(s.buffers.entryBuffer.data()), "");
    }
    return out;
}

void readStyleFontName(LoadState& s, int style, std::array<uint8_t, STYLE_FONT_READ_BYTES>& name) {
    name.fill(0);
    const TableDescriptor& table = s.header.styleTable;
    const int64_t at = int64_t(table.fileOffset) + int64_t(style) * table.recordSize + s.nameEnd +
                       STYLE_FONT_AFTER_NAME_END;
    if (at >= 0 && s.dwg->seek(at)) s.dwg->read(name.data(), name.size());
    name[STYLE_FONT_NAME_BYTES - 1] = 0;  // the name ends within its 64 bytes
}

}  // namespace lum::dwg
