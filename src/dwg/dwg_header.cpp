#include "dwg/dwg_header.h"

namespace lum::dwg {

LoadResult checkDwgHeader(const DwgHeader& header) {
    // The signature first: any other file is not a drawing, whatever its version digits say.
    if (header.signature[0] != 'A' || header.signature[1] != 'C') return LOAD_NOT_DWG;
    if (header.version < VERSION_MIN || header.version > VERSION_MAX) return LOAD_UNSUPPORTED;
    if (header.entitiesStart == header.entitiesEnd) return LOAD_NO_GRAPHICS;
    return LOAD_OK;
}

int32_t loadMemoryNeed(const DwgHeader& header) {
    return 4 * (int32_t(header.styleTable.count) + 48398) + 6 * int32_t(header.blockTable.count) +
           int32_t(header.layerTable.count);
}

LoadResult checkLoadMemory(const DwgHeader& header, uint64_t freeBytes) {
    const int64_t need = loadMemoryNeed(header);
    return int64_t(freeBytes) < need ? LOAD_NO_MEMORY : LOAD_OK;
}

}  // namespace lum::dwg
