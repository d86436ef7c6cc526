#include "screen/driver.h"

#include <gtest/gtest.h>

#include "screen/lines.h"
#include "screen_fixture.h"

namespace lum::screen::testing {
namespace {

using DriverTest = ScreenTest;

TEST_F(DriverTest, PaletteShowsTheInterfaceColours) {
    struct Case {
        int index;
        platform::Rgb rgb;
    };
    // By the names, so that each name is checked against what its index shows.
    const Case cases[] = {
        {Black, {0, 0, 0}},           {Red, {255, 0, 0}},         {Yellow, {255, 255, 0}},   {Green, {0, 255, 0}},
        {Cyan, {0, 255, 255}},        {Blue, {0, 85, 255}},       {Magenta, {255, 85, 255}}, {White, {255, 255, 255}},
        {LightGrey, {170, 170, 170}}, {DarkRed, {170, 0, 0}},     {Brown, {170, 85, 0}},     {GreyGreen, {85, 170, 85}},
        {DarkCyan, {0, 170, 170}},    {SlateBlue, {85, 85, 170}}, {Rose, {255, 0, 170}},     {DarkGrey, {85, 85, 85}},
        {16, {170, 170, 170}},  // overscan: light grey border
    };
    EXPECT_EQ(machine.vga.mode(), 0x12);
    for (const Case& c : cases) {
        const platform::Rgb shown = platform::egaColourToRgb(machine.vga.paletteRegister(uint8_t(c.index)));
        EXPECT_EQ(shown, c.rgb) << "palette index " << c.index;
    }
}

TEST_F(DriverTest, InitGraphicsLeavesTheNormalLayout) {
    initGraphics(screen);
    EXPECT_EQ(screen.state.bytesPerRow, 80);
    EXPECT_EQ(screen.state.drawAreaTop, 12);
    EXPECT_EQ(machine.vga.displayWidth_px(), 640u);
    EXPECT_EQ(machine.vga.displayHeight_px(), 480u);
}

TEST_F(DriverTest, LayoutSwitchProgramsTheAnimationPictureAndRestoresTheModeValues) {
    std::array<uint8_t, 25> modeSet{};
    for (uint8_t i = 0; i < 25; ++i) modeSet[i] = machine.vga.crtcRegister(i);
    const uint32_t retracesBefore = machine.vga.retraceCount();

    setScreenLayout(screen, 1);
    EXPECT_EQ(machine.vga.retraceCount(), retracesBefore + 1);
    EXPECT_EQ(screen.state.bytesPerRow, 74);
    EXPECT_EQ(screen.state.drawAreaTop, 0);
    EXPECT_EQ(machine.vga.displayWidth_px(), 592u);
    EXPECT_EQ(machine.vga.displayHeight_px(), 442u);
    EXPECT_EQ(machine.vga.bytesPerRow(), 74u);
    for (size_t i = 0; i < CRTC_INDEXES.size(); ++i)
        EXPECT_EQ(machine.vga.crtcRegister(CRTC_INDEXES[i]), uint8_t(modeSet[CRTC_INDEXES[i]] - CRTC_DELTAS[i]));
    EXPECT_EQ(machine.vga.crtcRegister(0x07), modeSet[0x07]) << "overflow register untouched";

    std::array<uint8_t, 25> animation{};
    for (uint8_t i = 0; i < 25; ++i) animation[i] = machine.vga.crtcRegister(i);
    setScreenLayout(screen, 1);  // twice in a row: the same values, not subtracted again
    for (uint8_t i = 0; i < 25; ++i) EXPECT_EQ(machine.vga.crtcRegister(i), animation[i]) << int(i);

    setScreenLayout(screen, 0);
    EXPECT_EQ(screen.state.bytesPerRow, 80);
    EXPECT_EQ(screen.state.drawAreaTop, 12);
    for (uint8_t i = 0; i < 25; ++i) {
        const uint8_t expected = i == 0x11 ? uint8_t(modeSet[i] & 0x7F) : modeSet[i];
        EXPECT_EQ(machine.vga.crtcRegister(i), expected) << "register " << int(i);
    }
}

TEST_F(DriverTest, FillPageWritesExactlyThePageFromItsOffset) {
    setScreenLayout(screen, 1);
    setColour(screen, 3);
    fillPage(screen, 0);
    setColour(screen, 12);
    fillPage(screen, 32768);
    EXPECT_EQ(screen.state.drawPageBase, 32768);
    for (int p = 0; p < 4; ++p) {
        const auto& plane = machine.vga.plane(p);
        const uint8_t low = (3 >> p) & 1 ? 0xFF : 0x00;
        const uint8_t high = (12 >> p) & 1 ? 0xFF : 0x00;
        for (uint32_t i = 0; i < 32768; ++i) ASSERT_EQ(plane[i], low) << "plane " << p << " byte " << i;
        for (uint32_t i = 32768; i < 65536; ++i) ASSERT_EQ(plane[i], high) << "plane " << p << " byte " << i;
    }
    EXPECT_EQ(machine.vga.graphicsRegister(8), 0xFF);
}

TEST_F(DriverTest, ShowPageSetsTheStartAddressAndDrawingReturnsToPageZero) {
    setScreenLayout(screen, 1);
    setColour(screen, 0);
    fillPage(screen, 32768);
    const uint32_t retraces = machine.vga.retraceCount();
    showPage(screen, 32768);
    EXPECT_EQ(machine.vga.displayStart(), 32768u);
    EXPECT_EQ(screen.state.drawPageBase, 0);
    EXPECT_EQ(machine.vga.retraceCount(), retraces + 1);

    // The next line goes to page 0, in 74-byte rows with the drawing area at screen row 0.
    setColour(screen, 5);
    drawLine(screen, LineSegment{0, 3, 7, 3});
    EXPECT_EQ(screenPixel(0, 3, 74, 0), 5);
    EXPECT_EQ(screenPixel(7, 3, 74, 0), 5);
    EXPECT_EQ(screenPixel(0, 3, 74, 32768), 0);
    showPage(screen, 0);
    EXPECT_EQ(machine.vga.displayStart(), 0u);
    EXPECT_EQ(machine.vga.pixelIndex(7, 3), 5);
}

TEST_F(DriverTest, RestoreTextModeReloadsThe8x8FontOnlyAfterAn8x8Screen) {
    struct Case {
        uint16_t regenAtStart;
        uint32_t fontLoads;
    };
    for (const Case c : {Case{0x2040, 1}, Case{0x1000, 0}, Case{0x2000, 0}}) {
        platform::FakeBackend fresh;
        platform::Machine pc(fresh);
        Screen s(pc);
        pc.vga.setBiosTextRegenLength(c.regenAtStart);
        initGraphics(s);
        EXPECT_EQ(s.state.textRegenLength, c.regenAtStart);
        restoreTextMode(s);
        EXPECT_EQ(pc.vga.mode(), 0x03);
        EXPECT_EQ(pc.vga.romFontLoadCount(), c.fontLoads) << "regen length " << c.regenAtStart;
    }
}

TEST_F(DriverTest, RasterOperationsCombineTheColourWithTheScreen) {
    struct Case {
        uint16_t op;
        uint8_t expected;  // colour 3 drawn over colour 6
    };
    const Case cases[] = {{OP_REPLACE, 3}, {OP_AND, 2}, {OP_OR, 7}, {OP_XOR, 5}};
    for (const Case& c : cases) {
        setRasterOp(screen, OP_REPLACE);
        setColour(screen, 6);
        fillBoxInterior(screen, 9, 19, 30, 21);  // row 20, x 10-29
        setRasterOp(screen, c.op);
        setColour(screen, 3);
        drawLine(screen, LineSegment{12, 20, 25, 20});
        EXPECT_EQ(pixel(11, 20), 6) << "op " << c.op;
        EXPECT_EQ(pixel(12, 20), c.expected) << "op " << c.op;
        EXPECT_EQ(pixel(25, 20), c.expected) << "op " << c.op;
        EXPECT_EQ(pixel(26, 20), 6) << "op " << c.op;
        EXPECT_EQ(screen.state.currentColour, 3);
    }
    setRasterOp(screen, OP_REPLACE);
}

}  // namespace
}  // namespace lum::screen::testing
