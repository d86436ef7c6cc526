#include "platform/presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake_backend.h"
#include "platform/vga_registers.h"

namespace lum::platform {
namespace {

using namespace vga;

constexpr std::array<uint8_t, 17> VIEWER_PALETTE = {0x00, 0x24, 0x36, 0x12, 0x1B, 0x19, 0x3D, 0x3F, 0x07,
                                                    0x04, 0x14, 0x2A, 0x03, 0x31, 0x25, 0x38, 0x07};

class PresenterTest : public ::testing::Test {
protected:
    FakeBackend backend;
    Vga vga{backend};
    std::vector<uint8_t> rgb = std::vector<uint8_t>(FRAME_PIXELS * 3);

    void SetUp() override {
        vga.biosSetMode(0x12);
        vga.biosSetAllPalette(VIEWER_PALETTE);
    }
    // Sets pixel (x, y) of the plane bytes at start + y * pitch to colour, by the driver's method.
    void plot(uint32_t start, uint32_t pitch, uint32_t x, uint32_t y, uint8_t colour) {
        vga.outWord(GRAPHICS_PORT, uint16_t(GC_ENABLE_SET_RESET | (uint8_t(~colour & 0x0F) << 8)));
        vga.outWord(GRAPHICS_PORT, uint16_t(GC_BIT_MASK | ((0x80 >> (x & 7)) << 8)));
        const uint16_t offset = uint16_t(start + y * pitch + x / 8);
        (void)vga.readMemory(offset);
        vga.writeMemory(offset, 0xFF);
    }
    Rgb at(uint32_t x, uint32_t y) const {
        const uint8_t* p = rgb.data() + (y * FRAME_WIDTH_PX + x) * 3;
        return Rgb{p[0], p[1], p[2]};
    }
    void crtc(uint8_t index, uint8_t value) { vga.outWord(CRTC_PORT, uint16_t(index | (value << 8))); }
    // The animation layout: a 592x442 page 74 bytes a row inside the border.
    void animationLayout() {
        crtc(CRTC_VRETRACE_END, uint8_t(vga.crtcRegister(CRTC_VRETRACE_END) & 0x7F));
        constexpr uint8_t indexes[7] = {0x01, 0x02, 0x04, 0x10, 0x12, 0x15, 0x13};
        constexpr uint8_t deltas[7] = {6, 6, 3, 24, 38, 38, 3};
        for (int i = 0; i < 7; ++i) crtc(indexes[i], uint8_t(vga.crtcRegister(indexes[i]) - deltas[i]));
    }
};

// Every pixel of a palette frame through its colours, three bytes a pixel as presentRgb gives them.
std::vector<uint8_t> expandPalette(const PaletteFrame& frame) {
    const FramePalette& palette = frame.palette;
    std::vector<uint8_t> rgb;
    for (uint32_t y = 0; y < FRAME_HEIGHT_PX; ++y)
        for (uint32_t x = 0; x < FRAME_WIDTH_PX; ++x) {
            const uint8_t* row = frame.rows.data() + size_t(y) * palette.rowBytes();
            const uint8_t index = palette.bitsPerPixel == 4 ? uint8_t((row[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F)
                                                            : row[x];
            const Rgb c = index < palette.colours.size() ? palette.colours[index] : Rgb{1, 2, 3};
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    return rgb;
}

TEST_F(PresenterTest, NormalLayoutShowsEveryPixelThroughThePalette) {
    plot(0, 80, 0, 0, 1);
    plot(0, 80, 639, 0, 7);
    plot(0, 80, 321, 479, 8);
    plot(0, 80, 100, 200, 15);
    ASSERT_TRUE(presentRgb(vga, rgb));
    EXPECT_EQ(at(0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(639, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(at(321, 479), (Rgb{170, 170, 170}));
    EXPECT_EQ(at(100, 200), (Rgb{85, 85, 85}));
    EXPECT_EQ(at(1, 0), (Rgb{0, 0, 0}));
    EXPECT_FALSE(presentRgb(vga, std::span<uint8_t>(rgb.data(), 10)));
}

TEST_F(PresenterTest, AnimationLayoutShowsThePageAtTheStartAddressInsideTheOverscanBorder) {
    animationLayout();
    crtc(CRTC_START_LOW, 0x00);
    crtc(CRTC_START_HIGH, 0x80);  // page at 32768
    plot(32768, 74, 591, 441, 2);
    plot(32768, 74, 0, 0, 3);
    plot(0, 74, 5, 5, 1);  // the hidden page
    ASSERT_TRUE(presentRgb(vga, rgb));
    EXPECT_EQ(at(591, 441), (Rgb{255, 255, 0}));
    EXPECT_EQ(at(0, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(5, 5), (Rgb{0, 0, 0}));
    const Rgb border{170, 170, 170};
    EXPECT_EQ(at(592, 0), border);
    EXPECT_EQ(at(639, 479), border);
    EXPECT_EQ(at(0, 442), border);
    std::vector<uint8_t> indexesFrame(FRAME_PIXELS);
    ASSERT_TRUE(presentIndexes(vga, indexesFrame));
    EXPECT_EQ(indexesFrame[442 * FRAME_WIDTH_PX], OVERSCAN_INDEX);
}

// The palette frame shows what the RGB frame shows, 4 bits a pixel unless the border has a
// colour no palette register has.
TEST_F(PresenterTest, PaletteFrameShowsTheRgbFramesPixels) {
    struct Case {
        const char* name;
        bool animation;
        uint8_t overscan;  // EGA colour of the border
        uint8_t bitsPerPixel;
    };
    const Case cases[] = {
        {"normal layout", false, 0x07, 4},
        {"normal layout, border colour of no register", false, 0x01, 4},  // the border is not seen
        {"animation layout, border colour of register 8", true, 0x07, 4},
        {"animation layout, border colour of no register", true, 0x01, 8},
        {"text mode", false, 0x07, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.animation) animationLayout();
        std::array<uint8_t, 17> palette = VIEWER_PALETTE;
        palette[OVERSCAN_INDEX] = c.overscan;
        vga.biosSetAllPalette(palette);
        // Pixels of every colour in both nibbles of a byte, in the last plane byte of a row and
        // at the bottom of the page.
        for (uint32_t i = 0; i < 600; ++i) plot(0, c.animation ? 74 : 80, (i * 37) % 592, (i * 13) % 442, uint8_t(i));
        plot(0, 80, 639, 479, 9);
        if (std::string(c.name) == "text mode") vga.biosSetMode(0x83);
        PaletteFrame frame;
        presentPalette(vga, frame);
        ASSERT_TRUE(presentRgb(vga, rgb));
        EXPECT_EQ(frame.palette.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(frame.rows.size(), size_t(FRAME_HEIGHT_PX) * frame.palette.rowBytes());
        EXPECT_TRUE(expandPalette(frame) == rgb);
    }
}

TEST_F(PresenterTest, TextModeShowsBlack) {
    plot(0, 80, 0, 0, 7);
    vga.biosSetMode(0x83);  // keep memory
    ASSERT_TRUE(presentRgb(vga, rgb));
    for (uint32_t i = 0; i < FRAME_PIXELS * 3; i += 997) ASSERT_EQ(rgb[i], 0) << i;
}

}  // namespace
}  // namespace lum::platform
