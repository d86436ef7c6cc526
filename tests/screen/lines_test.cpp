#include "screen/lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "screen_fixture.h"

namespace lum::screen::testing {
namespace {

class LinesTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        setColour(screen, 7);
    }
    PixelSet drawn(const LineSegment& s) {
        drawLine(screen, s);
        return litPixels();
    }
    PixelSet clipped(std::vector<int16_t> chain) {
        drawPolylineClipped(screen, std::span<const int16_t>(chain), uint16_t(chain.size() / 2), 4);
        return litPixels();
    }
    void clear() {
        setColour(screen, 0);
        fillBoxInterior(screen, -1, -13, 640, 468);
        setColour(screen, 7);
    }
};

// The closed form of the incremental line: pixel i of an x-major line is
// (x1 + i sx, y1 + sy floor((32768 + i frac) / 65536)), and likewise for y-major.
PixelSet closedFormLine(int x1, int y1, int x2, int y2) {
    PixelSet pixels;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    if (dx == 0 && dy == 0) return pixels;
    const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    const int major = std::max(dx, dy), minor = std::min(dx, dy);
    const uint64_t frac = minor == major ? 65535 : (uint64_t(minor) << 16) / uint64_t(major);
    for (int i = 0; i <= major; ++i) {
        const int step = int((32768 + uint64_t(i) * frac) >> 16);
        if (dx >= dy) pixels.insert({x1 + i * sx, y1 + sy * step});
        else
            pixels.insert({x1 + sx * step, y1 + i * sy});
    }
    return pixels;
}

TEST_F(LinesTest, LinePixelsAndDirection) {
    struct Case {
        LineSegment segment;
        PixelSet expected;
    };
    const Case cases[] = {
        {{10, 10, 10, 10}, {{10, 10}}},  // coinciding ends: that one pixel
        {{10, 10, 13, 10}, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        // Half-way steps fall toward the end point.
        {{0, 0, 4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {{4, 2, 0, 0}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {{0, 0, 1, 3}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {{5, 5, 8, 2}, {{5, 5}, {6, 4}, {7, 3}, {8, 2}}},
        {{20, 30, 20, 27}, {{20, 30}, {20, 29}, {20, 28}, {20, 27}}},
    };
    for (const Case& c : cases) {
        clear();
        EXPECT_EQ(drawn(c.segment), c.expected)
            << c.segment.x1 << "," << c.segment.y1 << " - " << c.segment.x2 << "," << c.segment.y2;
    }
}

TEST_F(LinesTest, LongLinesFollowTheClosedForm) {
    const LineSegment segments[] = {
        {3, 7, 600, 211}, {600, 211, 3, 7}, {17, 400, 29, -5}, {639, 0, 0, 467}, {100, 100, 400, 399},
    };
    for (const LineSegment& s : segments) {
        clear();
        EXPECT_EQ(drawn(s), closedFormLine(s.x1, s.y1, s.x2, s.y2)) << s.x1 << "," << s.y1;
        EXPECT_EQ(machine.vga.graphicsRegister(8), 0xFF);
    }
}

TEST_F(LinesTest, XorFlipsEveryPixelOnceAcrossByteBoundaries) {
    paintPattern();
    const Planes before = planes();
    setRasterOp(screen, OP_XOR);
    setColour(screen, 9);
    const LineSegment s{3, 5, 60, 9};
    drawLine(screen, s);
    for (const Pixel& p : closedFormLine(3, 5, 60, 9)) {
        const int offset = (p.second + 12) * 80 + p.first / 8;
        const int bit = 7 - (p.first & 7);
        uint8_t was = 0;
        for (int plane = 0; plane < 4; ++plane) was |= uint8_t(((before[plane][offset] >> bit) & 1) << plane);
        EXPECT_EQ(pixel(p.first, p.second), was ^ 9) << p.first << "," << p.second;
    }
    drawLine(screen, s);
    setRasterOp(screen, OP_REPLACE);
    EXPECT_TRUE(planes() == before);
}

// A dot is the chain of two coinciding vertices without its loop: the same planes, latches,
// graphics registers and change count, on and off the page, in both layouts and on a page whose
// last rows would lie beyond the plane.
TEST_F(LinesTest, DotWritesWhatACollapsedChainWrites) {
    platform::FakeBackend chainBackend;
    platform::Machine chainMachine{chainBackend};
    Screen chain{chainMachine};
    initGraphics(chain);
    struct Page {
        uint16_t layout;
        uint16_t base;
    };
    const Page pages[] = {{LAYOUT_NORMAL, 0}, {LAYOUT_ANIMATION, PAGE_BYTES}, {LAYOUT_NORMAL, 0xF000}};
    const Pixel points[] = {{0, 0},   {639, 467}, {7, 100}, {8, 100}, {-1, 5},    {640, 5},   {5, -12}, {5, -13},
                            {5, 467}, {5, 468},   {5, 39},  {5, 40},  {100, 429}, {100, 430}, {591, 3}, {592, 3}};
    for (const Page& page : pages) {
        for (Screen* s : {&screen, &chain}) {
            setScreenLayout(*s, page.layout);
            s->state.drawPageBase = page.base;
        }
        for (const uint16_t op : {OP_REPLACE, OP_XOR}) {
            for (const Pixel& p : points) {
                const int16_t x = int16_t(p.first), y = int16_t(p.second);
                for (Screen* s : {&screen, &chain}) {
                    setRasterOp(*s, op);
                    setColour(*s, 9);
                    // An unrelated bit mask first: the dot must leave 0xFF behind, as the chain does.
                    setBitMask(*s, 0x3C);
                }
                drawDot(screen, x, y);
                const int16_t words[4] = {x, y, x, y};
                drawPolyline(chain, words, 2, 4);
                const std::string where = std::to_string(page.base) + " op " + std::to_string(op) + " at " +
                                          std::to_string(x) + "," + std::to_string(y);
                ASSERT_EQ(machine.vga.changeCount(), chainMachine.vga.changeCount()) << where;
                for (uint8_t i = 0; i < platform::vga::GC_REGISTER_COUNT; ++i)
                    ASSERT_EQ(machine.vga.graphicsRegister(i), chainMachine.vga.graphicsRegister(i)) << where;
                for (int plane = 0; plane < 4; ++plane) {
                    ASSERT_EQ(machine.vga.latch(plane), chainMachine.vga.latch(plane)) << where;
                    for (uint32_t at = 0; at < platform::Vga::PLANE_BYTES; ++at)
                        ASSERT_EQ(machine.vga.plane(plane)[at], chainMachine.vga.plane(plane)[at])
                            << where << " byte " << at;
                }
            }
        }
    }
    // The chain itself sets the pixel: the comparison above is not between two screens left alone.
    setScreenLayout(screen, LAYOUT_NORMAL);
    screen.state.drawPageBase = 0;
    setRasterOp(screen, OP_REPLACE);
    clear();
    drawDot(screen, 7, 100);
    EXPECT_EQ(litPixels(), (PixelSet{{7, 100}}));
}

TEST_F(LinesTest, LinesOffThePageWriteNothingThere) {
    paintPattern(38400, 65536);  // the save-stack bytes
    const Planes before = planes();
    drawLine(screen, LineSegment{-10, 470, 700, 470});  // screen row 482
    drawLine(screen, LineSegment{100, 460, 100, 520});
    const Planes after = planes();
    for (int p = 0; p < 4; ++p)
        for (uint32_t i = 38400; i < 65536; ++i) ASSERT_EQ(after[p][i], before[p][i]) << "plane " << p << " byte " << i;
    EXPECT_EQ(pixel(100, 467), 7);

    clear();
    drawLine(screen, LineSegment{-5, 5, 5, 5});  // no wrap into the row above
    PixelSet expected;
    for (int x = 0; x <= 5; ++x) expected.insert({x, 5});
    EXPECT_EQ(litPixels(), expected);
}

TEST_F(LinesTest, ClippingRules) {
    struct Case {
        const char* what;
        std::vector<int16_t> chain;
        PixelSet expected;
    };
    auto hline = [](int x1, int x2, int y) {
        PixelSet s;
        for (int x = x1; x <= x2; ++x) s.insert({x, y});
        return s;
    };
    auto vline = [](int x, int y1, int y2) {
        PixelSet s;
        for (int y = y1; y <= y2; ++y) s.insert({x, y});
        return s;
    };
    const Case cases[] = {
        {"horizontal across", {-100, 50, 700, 50}, hline(2, 590, 50)},
        {"vertical on xmax", {590, 10, 590, 20}, vline(590, 10, 20)},
        {"vertical on xmin", {2, 10, 2, 20}, vline(2, 10, 20)},
        {"vertical left of xmin", {1, 10, 1, 20}, {}},
        {"vertical right of xmax", {591, 10, 591, 20}, {}},
        {"vertical across both", {300, -50, 300, 500}, vline(300, 2, 440)},
        {"vertical starting on ymax", {100, 440, 100, 450}, {}},
        {"vertical ending on ymin", {100, 0, 100, 2}, vline(100, 2, 2)},  // cut to one point: its pixel
        {"vertical ending below ymin", {100, 0, 100, 3}, vline(100, 2, 3)},
        {"sloped from xmax rightward", {590, 100, 600, 110}, {}},
        {"sloped into xmax", {600, 110, 580, 100}, closedFormLine(580, 100, 590, 105)},
        {"sloped from xmin leftward", {2, 100, -8, 110}, vline(2, 100, 100)},
        {"sloped from ymax downward", {100, 440, 110, 450}, {}},
        {"sloped crossing ymax", {100, 430, 120, 450}, closedFormLine(100, 430, 110, 440)},
        {"sloped crossing ymin", {110, -8, 100, 12}, closedFormLine(105, 2, 100, 12)},
        {"horizontal on ymax", {10, 440, 20, 440}, {}},
        {"horizontal on ymin", {10, 2, 20, 2}, hline(10, 20, 2)},
        {"horizontal above", {10, 1, 20, 1}, {}},
        // Sloped segments are drawn from their upper end down: the half-way steps show it.
        {"upward segment drawn downward", {14, 12, 10, 10}, closedFormLine(10, 10, 14, 12)},
        {"downward-left segment", {10, 12, 14, 10}, closedFormLine(14, 10, 10, 12)},
        {"single vertex", {10, 10}, {}},
    };
    for (const Case& c : cases) {
        clear();
        screen.clipRect = ClipRect{2, 2, 590, 440};
        EXPECT_EQ(clipped(c.chain), c.expected) << c.what;
    }
}

TEST_F(LinesTest, XorChainsFlipTheSharedVertexOncePerSegment) {
    // Each segment of a chain writes its own pixels: the vertex two segments share is flipped
    // twice and so keeps its colour; every other pixel is flipped once. The bit mask is 0xFF
    // after the chain.
    paintPattern();
    const Planes before = planes();
    const uint8_t sharedWas = pixel(20, 10);
    setRasterOp(screen, OP_XOR);
    setColour(screen, 9);
    const std::vector<int16_t> chain = {10, 10, 20, 10, 20, 15};
    drawPolyline(screen, std::span<const int16_t>(chain), 3, 4);
    EXPECT_EQ(machine.vga.graphicsRegister(8), 0xFF);
    EXPECT_EQ(pixel(20, 10), sharedWas);
    setRasterOp(screen, OP_REPLACE);
    PixelSet flipped = closedFormLine(10, 10, 20, 10);
    flipped.merge(closedFormLine(20, 10, 20, 15));
    flipped.erase({20, 10});
    for (const Pixel& p : flipped) {
        const int offset = (p.second + 12) * 80 + p.first / 8;
        const int bit = 7 - (p.first & 7);
        uint8_t was = 0;
        for (int plane = 0; plane < 4; ++plane) was |= uint8_t(((before[plane][offset] >> bit) & 1) << plane);
        EXPECT_EQ(pixel(p.first, p.second), was ^ 9) << p.first << "," << p.second;
    }
}

TEST_F(LinesTest, ChainsStepByTheVertexStride) {
    // Vertices of 8 bytes (x, y and two words of other data); a vertex past the end of the data
    // ends the chain instead of being read.
    const std::vector<int16_t> wide = {10, 10, 300, 300, 20, 10, 300, 300, 20, 15, 300, 300};
    drawPolyline(screen, std::span<const int16_t>(wide), 5, 8);
    PixelSet expected = closedFormLine(10, 10, 20, 10);
    expected.merge(closedFormLine(20, 10, 20, 15));
    EXPECT_EQ(litPixels(), expected);

    clear();
    screen.clipRect = ClipRect{0, 0, 639, 467};
    drawPolylineClipped(screen, std::span<const int16_t>(wide), 3, 8);
    EXPECT_EQ(litPixels(), expected);

    clear();
    const std::vector<int16_t> words = {30, 40, 35, 40};
    drawPolyline(screen, std::span<const int16_t>(words), 2, 4);
    EXPECT_EQ(litPixels(), closedFormLine(30, 40, 35, 40));

    // An odd byte stride reads the words at those byte offsets (little-endian): vertex 1 starts
    // at byte 5, inside the third word.
    clear();
    std::vector<int16_t> odd(6, 0);
    auto* oddBytes = reinterpret_cast<uint8_t*>(odd.data());
    storeI16(oddBytes + 0, 30);
    storeI16(oddBytes + 2, 50);
    storeI16(oddBytes + 5, 36);
    storeI16(oddBytes + 7, 50);
    drawPolyline(screen, std::span<const int16_t>(odd), 2, 5);
    EXPECT_EQ(litPixels(), closedFormLine(30, 50, 36, 50));
    clear();
    screen.clipRect = ClipRect{0, 0, 639, 467};
    drawPolylineClipped(screen, std::span<const int16_t>(odd), 2, 5);
    EXPECT_EQ(litPixels(), closedFormLine(30, 50, 36, 50));
}

TEST_F(LinesTest, HitTestReportsTheFirstSegmentReachingTheClipRectangle) {
    paintPattern();
    const Planes before = planes();
    screen.clipRect = ClipRect{100, 100, 111, 111};  // a 12x12 pick box

    struct Case {
        const char* what;
        std::vector<int16_t> chain;
        HitTestState after;
    };
    const Case cases[] = {
        {"third segment crosses", {0, 0, 50, 0, 50, 50, 150, 150, 300, 0}, HIT_FOUND},
        {"all outside", {0, 0, 50, 0, 50, 50, 99, 300}, HIT_ARMED},
        {"passes beside", {90, 90, 120, 95}, HIT_ARMED},
        {"ends on the box edge", {90, 111, 100, 111}, HIT_ARMED},  // on ymax: skipped
        {"ends on the left edge", {90, 105, 100, 105}, HIT_FOUND},
    };
    for (const Case& c : cases) {
        screen.hitTestState = HIT_ARMED;
        drawPolylineClipped(screen, std::span<const int16_t>(c.chain), uint16_t(c.chain.size() / 2), 4);
        EXPECT_EQ(screen.hitTestState, c.after) << c.what;
    }
    EXPECT_TRUE(planes() == before) << "the hit test draws nothing";

    screen.hitTestState = HIT_OFF;
    const std::vector<int16_t> chain = {95, 105, 120, 105};
    drawPolylineClipped(screen, std::span<const int16_t>(chain), 2, 4);
    EXPECT_EQ(screen.hitTestState, HIT_OFF);
    EXPECT_FALSE(planes() == before);
}

}  // namespace
}  // namespace lum::screen::testing
