#include <gtest/gtest.h>

#include <vector>

#include "screen/lines.h"
#include "screen/text.h"
#include "screen_fixture.h"

namespace lum::screen::testing {
namespace {

class FillsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        setColour(screen, 4);
    }
};

PixelSet rect(int x1, int x2, int y1, int y2) {
    PixelSet s;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) s.insert({x, y});
    return s;
}

TEST_F(FillsTest, BoxInteriorEdgeMasks) {
    struct Case {
        int16_t x1, y1, x2, y2;
        PixelSet expected;
    };
    const Case cases[] = {
        {0, 440, 640, 465, rect(1, 639, 441, 464)},
        {0, 0, 4, 466, rect(0, 7, 1, 465)},  // both edges in one byte: the whole byte
        {5, 10, 20, 12, rect(6, 19, 11, 11)},
        {7, 10, 16, 13, rect(8, 15, 11, 12)},  // edges exactly on byte boundaries
        {9, 3, 12, 5, rect(8, 15, 4, 4)},      // one byte: the union of both masks
        {100, 50, 300, 51, {}},                // no interior row
        {100, 50, 300, 50, {}},
        {300, 50, 100, 60, {}},                    // x1 > x2
        {-20, 460, 9, 600, rect(0, 8, 461, 467)},  // clipped to the page
        {630, 5, 700, 7, rect(631, 639, 6, 6)},
        {-30, 5, 0, 7, {}},
    };
    for (const Case& c : cases) {
        setColour(screen, 0);
        fillBoxInterior(screen, -1, -13, 640, 468);
        setColour(screen, 4);
        fillBoxInterior(screen, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(litPixels(), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        for (const Pixel& p : c.expected) ASSERT_EQ(pixel(p.first, p.second), 4);
        EXPECT_EQ(machine.vga.graphicsRegister(8), 0xFF);
    }
}

TEST_F(FillsTest, FillsBelowThePageLeaveTheSaveStackAlone) {
    paintPattern(38400, 65536);
    const Planes before = planes();
    fillBoxInterior(screen, 0, 400, 640, 1000);
    const Planes after = planes();
    for (int p = 0; p < 4; ++p)
        for (uint32_t i = 38400; i < 65536; ++i) ASSERT_EQ(after[p][i], before[p][i]) << "plane " << p << " byte " << i;
    EXPECT_EQ(pixel(320, 467), 4);
}

// The area behind a box: one byte left, two pixel rows up, (width + 2) x (12 height + 6).
struct AreaGeometry {
    int start, widthBytes, rows;
};
AreaGeometry areaOf(const BoxRecord& box) {
    const int cellRow = box.row == 0 ? 0 : 12 * box.row + 3;
    return {box.col + cellRow * 80 - 161, box.width + 2, 12 * (box.height & 0x7F) + 6};
}

TEST_F(FillsTest, SavedAreaIsPackedInTheOffScreenBytes) {
    paintPattern();
    const Planes screenBefore = planes();
    const BoxRecord box{10, 3, 12, 0x84};  // bit 7 of height is not part of it
    ASSERT_TRUE(saveScreenArea(screen, box));
    const AreaGeometry g = areaOf(box);
    EXPECT_EQ(screen.state.saveStackTop, g.widthBytes * g.rows);
    EXPECT_EQ(g.rows, 54);
    const Planes after = planes();
    for (int p = 0; p < 4; ++p) {
        for (int r = 0; r < g.rows; ++r)
            for (int b = 0; b < g.widthBytes; ++b)
                ASSERT_EQ(after[p][38400 + r * g.widthBytes + b], screenBefore[p][g.start + r * 80 + b])
                    << "plane " << p << " row " << r << " byte " << b;
        for (int i = 0; i < 38400; ++i) ASSERT_EQ(after[p][i], screenBefore[p][i]) << "screen unchanged";
    }
    EXPECT_EQ(machine.vga.graphicsRegister(3), 0) << "function select back to replace";
    EXPECT_EQ(machine.vga.graphicsRegister(8), 0xFF);
    EXPECT_TRUE(restoreScreenArea(screen, box));
    EXPECT_EQ(screen.state.saveStackTop, 0);
}

TEST_F(FillsTest, NestedPopUpsRestoreTheScreenPixelForPixel) {
    paintPattern();
    const Planes before = planes();
    const BoxRecord outer{5, 1, 30, 10};
    const BoxRecord inner{20, 6, 40, 20};  // overlaps the outer one

    ASSERT_TRUE(saveScreenArea(screen, outer));
    setColour(screen, 7);
    fillBoxInterior(screen, 5 * 8 - 1, 2, 35 * 8, 12 * 11 + 3 - 12);
    const Planes withOuter = planes();
    ASSERT_TRUE(saveScreenArea(screen, inner));
    setColour(screen, 9);
    fillBoxInterior(screen, 20 * 8 - 1, 62, 60 * 8, 303);  // screen rows 75-314

    ASSERT_TRUE(restoreScreenArea(screen, inner));
    Planes now = planes();
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 38400; ++i) ASSERT_EQ(now[p][i], withOuter[p][i]) << "inner: plane " << p << " byte " << i;
    ASSERT_TRUE(restoreScreenArea(screen, outer));
    now = planes();
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 38400; ++i) ASSERT_EQ(now[p][i], before[p][i]) << "outer: plane " << p << " byte " << i;
    EXPECT_EQ(screen.state.saveStackTop, 0);
}

TEST_F(FillsTest, SavesThatDoNotFitAreRefusedWithTheirRestores) {
    paintPattern();
    const Planes before = planes();
    const BoxRecord big{1, 1, 78, 30};  // 80 x 366 = 29280 bytes: more than the stack holds
    const BoxRecord small{10, 5, 10, 2};
    const BoxRecord offPage{0, 0, 10, 2};  // two rows above the screen top

    ASSERT_TRUE(saveScreenArea(screen, small));
    const uint16_t top = screen.state.saveStackTop;
    EXPECT_FALSE(saveScreenArea(screen, big));
    EXPECT_FALSE(saveScreenArea(screen, small)) << "nested inside a refused save";
    EXPECT_EQ(screen.state.saveStackTop, top);
    EXPECT_FALSE(restoreScreenArea(screen, small));
    EXPECT_FALSE(restoreScreenArea(screen, big));
    EXPECT_EQ(screen.state.saveStackTop, top);
    EXPECT_FALSE(saveScreenArea(screen, offPage));
    EXPECT_FALSE(restoreScreenArea(screen, offPage));
    EXPECT_TRUE(restoreScreenArea(screen, small));
    EXPECT_EQ(screen.state.saveStackTop, 0);
    EXPECT_FALSE(restoreScreenArea(screen, small)) << "nothing left to pop";

    const Planes after = planes();
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 38400; ++i) ASSERT_EQ(after[p][i], before[p][i]) << "plane " << p << " byte " << i;
}

TEST_F(FillsTest, SavesStopAtTheTopOfThePlane) {
    // 27136 bytes hold 8 areas of 3264; the ninth would run past the top of the plane.
    paintPattern();
    const Planes before = planes();
    const BoxRecord box{10, 2, 30, 8};  // 32 x 102 = 3264 bytes
    int saved = 0;
    while (saveScreenArea(screen, box)) ++saved;
    EXPECT_EQ(saved, 27136 / 3264);
    EXPECT_LE(screen.state.saveStackTop, 27136);
    for (int i = 0; i < saved + 1; ++i) restoreScreenArea(screen, box);
    EXPECT_EQ(screen.state.saveStackTop, 0);
    const Planes after = planes();
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 38400; ++i) ASSERT_EQ(after[p][i], before[p][i]);
}

// Text and the save stack write the VGA colour registers themselves; afterwards the screen
// draws again in the colour it remembers, which the renderer does not set a second time.
TEST_F(FillsTest, OtherWritersLeaveTheRememberedColourInForce) {
    const struct {
        const char* what;
        void (*write)(Screen&);
    } writers[] = {
        {"raster text", [](Screen& s) { drawTextAt(s, 200, 100, "Off:", 0x010C); }},
        {"save and restore",
         [](Screen& s) {
             const BoxRecord box{10, 3, 12, 4};
             ASSERT_TRUE(saveScreenArea(s, box));
             ASSERT_TRUE(restoreScreenArea(s, box));
         }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        setColour(screen, 15);
        w.write(screen);
        drawLine(screen, LineSegment{300, 300, 310, 300});
        for (int x = 300; x <= 310; ++x) EXPECT_EQ(pixel(x, 300), 15) << x;
    }
}

}  // namespace
}  // namespace lum::screen::testing
