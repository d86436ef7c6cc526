// A fresh emulated PC in mode 12h with the screen driver on it, and helpers that read pixels
// back from the planes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <utility>

#include "platform/fake_backend.h"
#include "platform/machine.h"
#include "screen/driver.h"
#include "screen/screen.h"
#include "platform/vga_registers.h"

namespace lum::screen::testing {

using Pixel = std::pair<int, int>;  // (x, y)
using PixelSet = std::set<Pixel>;
using Planes = std::array<std::array<uint8_t, platform::Vga::PLANE_BYTES>, 4>;

class ScreenTest : public ::testing::Test {
protected:
    platform::FakeBackend backend;
    platform::Machine machine{backend};
    Screen screen{machine};

    void SetUp() override { initGraphics(screen); }

    // Colour of pixel (x, screen row) of the page at base with the given pitch.
    uint8_t screenPixel(int x, int row, uint32_t pitch = 80, uint32_t base = 0) const {
        const uint32_t offset = (base + uint32_t(row) * pitch + uint32_t(x) / 8) & 0xFFFF;
        const int bit = 7 - (x & 7);
        uint8_t colour = 0;
        for (int p = 0; p < 4; ++p) colour |= uint8_t(((machine.vga.plane(p)[offset] >> bit) & 1) << p);
        return colour;
    }
    // Colour of drawing-area pixel (x, y) in the normal layout.
    uint8_t pixel(int x, int y) const { return screenPixel(x, y + 12); }

    // Drawing-area pixels of the normal layout whose colour is not 0.
    PixelSet litPixels() const {
        PixelSet lit;
        for (int row = 0; row < 480; ++row)
            for (int x = 0; x < 640; ++x)
                if (screenPixel(x, row) != 0) lit.insert({x, row - 12});
        return lit;
    }

    Planes planes() const {
        Planes copy;
        for (int p = 0; p < 4; ++p) {
            const auto plane = machine.vga.plane(p);
            for (size_t i = 0; i < plane.size(); ++i) copy[size_t(p)][i] = plane[i];
        }
        return copy;
    }

    // A pattern with all 16 colours in every region, drawn straight into the planes.
    void paintPattern(uint32_t from = 0, uint32_t to = 38400) {
        using namespace platform::vga;
        machine.vga.outWord(GRAPHICS_PORT, GC_ENABLE_SET_RESET);   // Enable Set/Reset off
        machine.vga.outWord(GRAPHICS_PORT, GC_DATA_ROTATE);        // replace
        machine.vga.outWord(GRAPHICS_PORT, 0xFF00 | GC_BIT_MASK);  // bit mask
        for (int p = 0; p < 4; ++p) {
            machine.vga.outWord(SEQUENCER_PORT, uint16_t(SEQ_MAP_MASK | ((1 << p) << 8)));  // map mask: plane p
            for (uint32_t i = from; i < to; ++i)
                machine.vga.writeMemory(uint16_t(i), uint8_t((i * 37u + uint32_t(p) * 101u) ^ (i >> 7)));
        }
        machine.vga.outWord(SEQUENCER_PORT, 0x0F00 | SEQ_MAP_MASK);
        setColour(screen, screen.state.currentColour);
    }
};

}  // namespace lum::screen::testing
