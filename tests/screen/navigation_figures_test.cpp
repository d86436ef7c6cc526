// The animation pages cleared together and the XOR rubber-band figures.
#include <gtest/gtest.h>

#include "screen/driver.h"
#include "screen/pages.h"
#include "screen/rubber_band.h"
#include "screen_fixture.h"

namespace lum::screen::testing {
namespace {

using NavigationFigures = ScreenTest;

TEST_F(NavigationFigures, ClearBothPagesFillsBothPagesFiveTimes) {
    paintPattern(0, platform::Vga::PLANE_BYTES);
    // What one pair of page fills changes, measured on its own.
    setColour(screen, 3);
    const uint64_t beforePair = machine.vga.changeCount();
    fillPage(screen, 0);
    fillPage(screen, PAGE_BYTES);
    const uint64_t pair = machine.vga.changeCount() - beforePair;
    setColour(screen, 0);
    const uint64_t beforeColour = machine.vga.changeCount();
    setColour(screen, 9);
    const uint64_t colourChange = machine.vga.changeCount() - beforeColour;
    paintPattern(0, platform::Vga::PLANE_BYTES);

    const uint64_t before = machine.vga.changeCount();
    clearBothPages(screen, 9);
    EXPECT_EQ(machine.vga.changeCount() - before, colourChange + 5 * pair);
    for (uint32_t base : {0u, uint32_t(PAGE_BYTES)})
        for (int row : {0, 200, 441})
            for (int x : {0, 300, 591}) EXPECT_EQ(screenPixel(x, row, 74, base), 9) << base << " " << x << "," << row;
    EXPECT_EQ(screen.state.currentColour, 9);
}

TEST_F(NavigationFigures, RubberFiguresAreTwoNestedOutlinesAndALineThatEraseThemselves) {
    screen.clipRect = {7, 7, 630, 436};
    paintPattern();
    const Planes before = planes();

    drawRubberRectangle(screen, 100, 50, 40, 20);
    // XOR with colour 1 over the pattern: compare against the pattern to find the figure.
    auto changed = [&](int x, int y) {
        const uint32_t offset = uint32_t(y + 12) * 80 + uint32_t(x) / 8;
        const uint8_t bit = uint8_t(0x80 >> (x & 7));
        return ((machine.vga.plane(0)[offset] ^ before[0][offset]) & bit) != 0;
    };
    // Each side of both outlines (the corners belong to two sides, and XOR twice).
    for (auto [x, y] : {Pixel{120, 50}, Pixel{120, 70}, Pixel{100, 60}, Pixel{140, 60}, Pixel{120, 51}, Pixel{120, 69},
                        Pixel{101, 60}, Pixel{139, 60}})
        EXPECT_TRUE(changed(x, y)) << x << "," << y;
    for (auto [x, y] : {Pixel{102, 52}, Pixel{120, 60}, Pixel{141, 71}, Pixel{99, 49}})
        EXPECT_FALSE(changed(x, y)) << x << "," << y;
    EXPECT_EQ(machine.vga.graphicsRegister(3) & 0x18, 0) << "back to replace";
    drawRubberRectangle(screen, 100, 50, 40, 20);
    EXPECT_EQ(planes(), before);

    drawRubberLine(screen, 10, 10, 200, 100);
    EXPECT_TRUE(changed(10, 10));
    EXPECT_TRUE(changed(105, 55));
    EXPECT_TRUE(changed(200, 100));
    drawRubberLine(screen, 10, 10, 200, 100);
    EXPECT_EQ(planes(), before);
}

}  // namespace
}  // namespace lum::screen::testing
