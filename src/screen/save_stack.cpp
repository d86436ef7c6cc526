// The stack of saved screen areas in the off-screen bytes of the planes (from SAVE_AREA_BASE to
// the top of each 64 KiB plane). A byte is moved in all four planes at once: with Function
// Select XOR and every plane taking Set/Reset 0, the byte written equals the latches that the
// read of the source byte just loaded.
#include "screen/driver.h"
#include "screen/lines.h"

#include "platform/vga_registers.h"

namespace lum::screen {

namespace {

using namespace platform::vga;

constexpr int32_t AREA_PITCH = 80;  // saved areas address the normal layout, page 0

struct Area {
    int32_t start = 0;  // plane offset of the top-left byte
    int32_t widthBytes = 0;
    int32_t rows = 0;
    int32_t size() const { return widthBytes * rows; }
};

// The area behind a box: one byte left of its top-left cell and two pixel rows above it.
Area areaBehind(const BoxRecord& box) {
    const int32_t cellRow = box.row == 0 ? 0 : 12 * int32_t(box.row) + 3;
    Area area;
    area.start = int32_t(box.col) + cellRow * AREA_PITCH - (2 * AREA_PITCH + 1);
    area.widthBytes = int32_t(box.width) + 2;
    area.rows = 12 * int32_t(box.height & 0x7F) + 6;
    return area;
}

bool onVisiblePage(const Area& area) {
    if (area.widthBytes < 0 || area.start < 0) return false;
    if (area.widthBytes == 0) return true;
    return area.start + (area.rows - 1) * AREA_PITCH + area.widthBytes <= SAVE_AREA_BASE;
}

enum class Direction { ToStack, ToScreen };

void copyArea(Screen& screen, const Area& area, uint32_t stackOffset, Direction direction) {
    screen.vga.outWord(GRAPHICS_PORT, uint16_t(GC_DATA_ROTATE | (FUNCTION_XOR << 8)));
    setEnableSetReset(screen, 0x0F);
    setBitMask(screen, 0xFF);
    uint32_t packed = SAVE_AREA_BASE + stackOffset;
    for (int32_t r = 0; r < area.rows; ++r) {
        uint32_t onScreen = uint32_t(area.start + r * AREA_PITCH);
        for (int32_t b = 0; b < area.widthBytes; ++b, ++onScreen, ++packed) {
            const uint32_t from = direction == Direction::ToStack ? onScreen : packed;
            const uint32_t to = direction == Direction::ToStack ? packed : onScreen;
            (void)screen.vga.readMemory(uint16_t(from));
            screen.vga.writeMemory(uint16_t(to), 0);
        }
    }
    screen.vga.outWord(GRAPHICS_PORT, uint16_t(GC_DATA_ROTATE | (FUNCTION_REPLACE << 8)));
    // Back to the drawing colour the screen remembers: the renderer trusts it between writes.
    setEnableSetReset(screen, uint8_t(~screen.state.currentColour));
}

}  // namespace

bool saveScreenArea(Screen& screen, const BoxRecord& box) {
    const Area area = areaBehind(box);
    // Once a save was refused, the saves nested inside it are refused too: their restores come
    // first and find the refusal count still raised, so every restore matches its own save.
    if (screen.refusedSaves != 0 || !onVisiblePage(area) || screen.state.saveStackTop + area.size() > SAVE_AREA_BYTES) {
        ++screen.refusedSaves;
        return false;
    }
    copyArea(screen, area, screen.state.saveStackTop, Direction::ToStack);
    screen.state.saveStackTop = uint16_t(screen.state.saveStackTop + area.size());
    return true;
}

bool restoreScreenArea(Screen& screen, const BoxRecord& box) {
    if (screen.refusedSaves != 0) {
        --screen.refusedSaves;
        return false;
    }
    const Area area = areaBehind(box);
    if (!onVisiblePage(area) || area.size() > screen.state.saveStackTop) return false;
    screen.state.saveStackTop = uint16_t(screen.state.saveStackTop - area.size());
    copyArea(screen, area, screen.state.saveStackTop, Direction::ToScreen);
    return true;
}

}  // namespace lum::screen
