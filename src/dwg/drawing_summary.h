// What a DWG file holds, without converting it: header, tables and entity counts by type. Used by
// lumdump and by the tests that compare the loader with an independent reader.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dwg/dwg_format.h"
#include "dwg/load_result.h"

namespace lum::platform {
class Dos;
}

namespace lum::dwg {

struct LayerSummary {
    std::string name;
    int16_t colour = 0;  // as stored; negative = off
    bool off = false;
    bool frozen = false;
};

struct BlockSummary {
    std::string name;
    uint8_t kind = BLOCK_NAMED;
    bool hasDefinition = false;  // entry flag bit 7 clear
    int32_t fileOffset = 0;      // blocksStart + entry offset; 0 without definition
    bool used = false;           // an INSERT or DIMENSION of the entities section refers to it
};

struct StyleSummary {
    std::string name;
    std::string fontFile;
};

// Counts indexed by entity type 0..255 (deleted entities are counted apart, by their type
// without bit 7, in `deleted`).
using TypeCounts = std::array<uint32_t, 256>;

struct DrawingSummary {
    LoadResult result = LOAD_OK;  // of the header checks (no memory check)
    int32_t version = 0;
    std::string versionText;  // the file's first VERSION_TEXT_BYTES bytes as they are ("AC1009", "AC2.10")
    DwgHeader header;
    std::vector<LayerSummary> layers;
    std::vector<BlockSummary> blocks;
    std::vector<StyleSummary> styles;
    TypeCounts entities{};       // live entities of the entities section, JUMPs and their targets
    TypeCounts blockEntities{};  // live entities of the block definitions, BLOCK and ENDBLK included
    uint32_t deleted = 0;        // entities with type bit 7 set, in both
    bool damaged = false;        // the walk stopped early (bad length, looping jumps, ...)
};

// Summary of the DWG file held in bytes.
DrawingSummary scanDrawing(std::span<const uint8_t> bytes);
// Summary of the DWG file at path; result LOAD_OPEN_FAILED when it cannot be read.
DrawingSummary scanDrawingFile(platform::Dos& dos, const std::string& path);

// "3DFACE:1 ARC:2 ..." in the order of the type names (as EXPECTED.tsv writes them); unknown
// types as TYPE<n>.
std::string formatTypeCounts(const TypeCounts& counts);

}  // namespace lum::dwg
