// Mode set, layouts, pages, colour and raster operation, through the VGA ports.
#include "screen/driver.h"

#include "platform/vga_registers.h"

namespace lum::screen {

namespace {

using namespace platform::vga;

constexpr uint16_t TEXT_REGEN_8X8 = 0x2040;  // 80x50 text screen with the 8x8 font

void writeGraphics(Screen& screen, uint8_t index, uint8_t value) {
    screen.vga.outWord(GRAPHICS_PORT, uint16_t(index | (value << 8)));
}

void writeCrtc(Screen& screen, uint8_t index, uint8_t value) {
    screen.vga.outWord(CRTC_PORT, uint16_t(index | (value << 8)));
}

uint8_t readCrtc(Screen& screen, uint8_t index) {
    screen.vga.outByte(CRTC_PORT, index);
    return screen.vga.inByte(CRTC_DATA_PORT);
}

}  // namespace

void setEnableSetReset(Screen& screen, uint8_t planes) {
    writeGraphics(screen, GC_ENABLE_SET_RESET, uint8_t(planes & 0x0F));
}

void waitVerticalRetrace(Screen& screen) {
    while ((screen.vga.inByte(STATUS1_PORT) & STATUS_RETRACE) == 0) {
    }
    while ((screen.vga.inByte(STATUS1_PORT) & STATUS_RETRACE) != 0) {
    }
}

void initGraphics(Screen& screen) {
    screen.state.textRegenLength = screen.vga.biosTextRegenLength();
    screen.vga.biosSetMode(0x12);
    screen.vga.biosSetAllPalette(PALETTE);
    for (size_t i = 0; i < CRTC_INDEXES.size(); ++i) {
        screen.state.crtcNormal[i] = readCrtc(screen, CRTC_INDEXES[i]);
        screen.state.crtcAnimation[i] = uint8_t(screen.state.crtcNormal[i] - CRTC_DELTAS[i]);
    }
}

void setScreenLayout(Screen& screen, uint16_t animation) {
    ScreenState& s = screen.state;
    const std::array<uint8_t, 7>* source = &s.crtcNormal;
    if (animation != 0) {
        s.bytesPerRow = 74;
        s.drawAreaTop = 0;
        source = &s.crtcAnimation;
    } else {
        s.bytesPerRow = 80;
        s.drawAreaTop = 12;
    }
    writeCrtc(screen, CRTC_VRETRACE_END, uint8_t(readCrtc(screen, CRTC_VRETRACE_END) & ~CRTC_PROTECT));
    for (size_t i = 0; i < CRTC_INDEXES.size(); ++i) writeCrtc(screen, CRTC_INDEXES[i], (*source)[i]);
    waitVerticalRetrace(screen);
}

void fillPage(Screen& screen, uint16_t offset) {
    screen.state.drawPageBase = offset;
    setBitMask(screen, 0xFF);
    // 16384 words; a page given above 32768 stops at the top of the plane instead of wrapping
    // round into the page below.
    uint32_t end = uint32_t(offset) + PAGE_BYTES;
    if (end > platform::Vga::PLANE_BYTES) end = platform::Vga::PLANE_BYTES;
    for (uint32_t at = offset; at + 1 < end; at += 2) screen.vga.writeMemoryWord(uint16_t(at), 0xFFFF);
}

void showPage(Screen& screen, uint16_t offset) {
    writeCrtc(screen, CRTC_START_LOW, uint8_t(offset));
    writeCrtc(screen, CRTC_START_HIGH, uint8_t(offset >> 8));
    screen.state.drawPageBase = 0;
    waitVerticalRetrace(screen);
}

void restoreTextMode(Screen& screen) {
    screen.vga.biosSetMode(0x03);
    if (screen.state.textRegenLength == TEXT_REGEN_8X8) screen.vga.biosLoadRom8x8Font();
}

void setColour(Screen& screen, uint16_t colour) {
    screen.state.currentColour = uint8_t(colour);
    setEnableSetReset(screen, uint8_t(~colour));
}

void setRasterOp(Screen& screen, uint16_t op) { writeGraphics(screen, GC_DATA_ROTATE, uint8_t((op & 3) * 8)); }

}  // namespace lum::screen
