// The acceptance test of a DWG header and the memory check that follows it.
#pragma once

#include <cstdint>

#include "dwg/dwg_format.h"
#include "dwg/load_result.h"

namespace lum::dwg {

// 0 when accepted; else, in this order, 77 (signature not "AC"), 76 (version outside
// 1002..1009) or 88 (empty entities section).
LoadResult checkDwgHeader(const DwgHeader& header);
// Bytes the drawing's tables and buffers need: 4 x styles + 6 x blocks + layers + 193592.
int32_t loadMemoryNeed(const DwgHeader& header);
// LOAD_NO_MEMORY when fewer than loadMemoryNeed bytes are free.
LoadResult checkLoadMemory(const DwgHeader& header, uint64_t freeBytes);

}  // namespace lum::dwg
