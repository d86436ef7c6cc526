// Pointers into a loaded drawing's tables, as a view holds them. Copies share the tables; they
// belong to the run's LoadedDrawing (dwg/loader.h). All null when no drawing is loaded.
#pragma once

#include <cstdint>

namespace lum::platform {
class File;
}

namespace lum::dwg {

struct ShxFont;

struct DrawingTables {
    uint8_t* layerFlags = nullptr;         // layerCount bytes: bit 0 set = layer drawn
    ShxFont** fontTable = nullptr;         // fontCount entries, null = vector font
    platform::File* listFile = nullptr;    // the display-list file
    int32_t* blockOffsets = nullptr;       // blockCount entries, 0 = no list
    int16_t* mviewFrozenLayers = nullptr;  // MVIEW_TABLE_WORDS words when mviewCount > 0
};

}  // namespace lum::dwg
