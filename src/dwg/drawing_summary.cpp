// A plain walk over a DWG file held in memory: header, tables, and entities counted by type.
// Independent of the loader's buffers, so it can check the loader.
#include "dwg/drawing_summary.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "dwg/dwg_header.h"
#include "platform/dos.h"

namespace lum::dwg {

namespace {

constexpr int MAX_JUMP_HOPS = 64;

struct Bytes {
    std::span<const uint8_t> all;
    bool has(int64_t at, int64_t n) const { return at >= 0 && n >= 0 && at + n <= int64_t(all.size()); }
    const uint8_t* at(int64_t offset) const { return all.data() + offset; }
};

std::string entryName(const uint8_t* entry, size_t entryBytes) {
    std::string name;
    for (size_t i = TE_NAME; i < std::min<size_t>(TE_NAME + TE_NAME_BYTES, entryBytes) && entry[i]; ++i)
        name += char(entry[i]);
    return name;
}

// Visits each table entry that lies inside the file.
template <class Visit>
void forEachEntry(const Bytes& b, const TableDescriptor& t, Visit visit) {
    if (t.recordSize <= 0 || t.count <= 0) return;
    for (int i = 0; i < t.count; ++i) {
        const int64_t at = int64_t(t.fileOffset) + int64_t(i) * t.recordSize;
        if (!b.has(at, t.recordSize)) return;
        visit(i, b.at(at), size_t(t.recordSize));
    }
}

// Offset inside an entity (from its start) of its type-specific data: past the common data.
int64_t dataOffset(const uint8_t* entity, int32_t length, int32_t version) {
    const EntityHeader h = decodeEntityHeader(entity);
    int64_t p = ENTITY_HEADER_BYTES;
    uint8_t extra = 0;
    if (h.flags & EF_EXTRA) {
        if (p + 1 > length) return -1;
        extra = entity[p++];
    }
    if (extra & XF_EXTENDED_DATA) {
        if (p + 2 > length) return -1;
        const int16_t n = loadI16(entity + p);
        if (n < 0) return -1;
        p += 2 + n;
    }
    if (h.flags & EF_COLOUR) p += 1;
    if (h.flags & EF_LINETYPE) p += linetypeBytesFor(version);
    if (elevationPresent(h.type, h.flags, version)) p += 8;
    if (h.flags & EF_THICKNESS) p += 8;
    if (h.flags & EF_HANDLE) {
        if (p + 1 > length) return -1;
        p += 1 + entity[p];
    }
    if (extra & XF_PAPER_SPACE) p += 2;
    return p <= length ? p : -1;
}

void count(DrawingSummary& sum, TypeCounts& counts, uint8_t type) {
    if (type & ENTITY_DELETED) ++sum.deleted;
    else
        ++counts[type];
}

void markUsed(DrawingSummary& sum, const uint8_t* entity, int32_t length) {
    const uint8_t type = entity[EH_TYPE];
    if (type != ET_INSERT && type != ET_DIMENSION) return;
    const int64_t p = dataOffset(entity, length, sum.version);
    if (p < 0 || p + 2 > length) return;
    const int16_t block = loadI16(entity + p);
    if (block >= 0 && size_t(block) < sum.blocks.size()) sum.blocks[size_t(block)].used = true;
}

void walkEntities(const Bytes& b, DrawingSummary& sum) {
    const DwgHeader& h = sum.header;
    int64_t pos = h.entitiesStart;
    while (pos < h.entitiesEnd) {
        if (!b.has(pos, ENTITY_HEADER_BYTES)) {
            sum.damaged = true;
            return;
        }
        const uint8_t* e = b.at(pos);
        const int32_t length = loadI16(e + EH_LENGTH);
        if (length < int32_t(ENTITY_HEADER_BYTES) || !b.has(pos, length)) {
            sum.damaged = true;
            return;
        }
        count(sum, sum.entities, e[EH_TYPE]);
        if (e[EH_TYPE] == ET_JUMP) {
            const uint8_t* j = e;
            for (int hop = 0;; ++hop) {
                const int64_t target = int64_t(h.extrasStart) + jumpTarget(j);
                if (hop == MAX_JUMP_HOPS || !b.has(target, ENTITY_HEADER_BYTES)) {
                    sum.damaged = true;
                    break;
                }
                j = b.at(target);
                const int32_t targetLength = loadI16(j + EH_LENGTH);
                count(sum, sum.entities, j[EH_TYPE]);
                if (j[EH_TYPE] != ET_JUMP) {
                    if (b.has(target, targetLength)) markUsed(sum, j, targetLength);
                    break;
                }
            }
        } else {
            markUsed(sum, e, length);
        }
        pos += length;
    }
}

void walkBlock(const Bytes& b, DrawingSummary& sum, int64_t pos) {
    while (true) {
        if (!b.has(pos, ENTITY_HEADER_BYTES)) {
            sum.damaged = true;
            return;
        }
        const uint8_t* e = b.at(pos);
        const int32_t length = loadI16(e + EH_LENGTH);
        if (length < int32_t(ENTITY_HEADER_BYTES)) {
            sum.damaged = true;
            return;
        }
        count(sum, sum.blockEntities, e[EH_TYPE]);
        if (e[EH_TYPE] == ET_ENDBLK) return;
        pos += length;
    }
}

}  // namespace

DrawingSummary scanDrawing(std::span<const uint8_t> bytes) {
    DrawingSummary sum;
    const Bytes b{bytes};
    sum.versionText.assign(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), VERSION_TEXT_BYTES));
    if (bytes.size() < DWG_HEADER_BYTES) {
        sum.result = LOAD_NOT_DWG;
        return sum;
    }
    sum.header = decodeDwgHeader(bytes.data());
    sum.version = sum.header.version;
    sum.result = checkDwgHeader(sum.header);
    if (sum.result != LOAD_OK) return sum;
    const uint32_t nameEnd = nameEndFor(sum.version);
    const DwgHeader& h = sum.header;

    forEachEntry(b, h.layerTable, [&](int, const uint8_t* entry, size_t size) {
        LayerSummary layer;
        layer.name = entryName(entry, size);
        layer.colour = size >= nameEnd + 2 ? loadI16(entry + nameEnd) : 0;
        layer.off = layer.colour < 0;
        layer.frozen = (entry[TE_FLAGS] & LAYER_FROZEN) != 0;
        sum.layers.push_back(std::move(layer));
    });
    forEachEntry(b, h.blockTable, [&](int, const uint8_t* entry, size_t size) {
        BlockSummary block;
        block.name = entryName(entry, size);
        block.kind = blockKindOf(reinterpret_cast<const uint8_t*>(block.name.c_str()));
        block.hasDefinition = !(entry[TE_FLAGS] & BLOCK_NO_DEFINITION) && size >= nameEnd + 3;
        if (block.hasDefinition) {
            const uint32_t offset = uint32_t(entry[nameEnd]) | (uint32_t(entry[nameEnd + 1]) << 8) |
                                    (uint32_t(entry[nameEnd + 2]) << 16);
            block.fileOffset = int32_t(offset + uint32_t(h.blocksStart));  // wraps as the loader's does
        }
        sum.blocks.push_back(std::move(block));
    });
    forEachEntry(b, h.styleTable, [&](int, const uint8_t* entry, size_t size) {
        StyleSummary style;
        style.name = entryName(entry, size);
        const size_t at = nameEnd + STYLE_FONT_AFTER_NAME_END;
        for (size_t i = at; i < std::min(size, at + STYLE_FONT_NAME_BYTES) && entry[i]; ++i)
            style.fontFile += char(entry[i]);
        sum.styles.push_back(std::move(style));
    });

    walkEntities(b, sum);
    for (const BlockSummary& block : sum.blocks)
        if (block.hasDefinition) walkBlock(b, sum, block.fileOffset);
    return sum;
}

DrawingSummary scanDrawingFile(platform::Dos& dos, const std::string& path) {
    platform::File file = dos.open(path, "rb");
    if (!file) {
        DrawingSummary sum;
        sum.result = LOAD_OPEN_FAILED;
        return sum;
    }
    const int64_t size = file.size();
    std::vector<uint8_t> bytes(size_t(std::max<int64_t>(size, 0)));
    bytes.resize(file.read(bytes.data(), bytes.size()));
    return scanDrawing(bytes);
}

std::string formatTypeCounts(const TypeCounts& counts) {
    std::vector<std::pair<std::string, uint32_t>> named;
    for (size_t t = 0; t < counts.size(); ++t) {
        if (counts[t] == 0) continue;
        std::string name(entityTypeName(uint8_t(t)));
        if (name.empty()) name = "TYPE" + std::to_string(t);
        named.emplace_back(std::move(name), counts[t]);
    }
    std::sort(named.begin(), named.end());
    std::string out;
    for (const auto& [name, n] : named) {
        if (!out.empty()) out += ' ';
        out += name + ':' + std::to_string(n);
    }
    return out;
}

}  // namespace lum::dwg
