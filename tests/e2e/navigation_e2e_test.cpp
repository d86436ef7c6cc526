// The navigation commands end to end: zoom window, two-point pan, the dynamic view and the
// presentation, as lum-script pictures show them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "e2e/viewer_run.h"

namespace lum::e2e {
namespace {

const std::string DRAWING = std::string(LUM_SHARED_DIR) + "/dwg/libredwg-r11-entities-2d.dwg";
constexpr int MENU_BAR_ROWS = 12;  // screen rows above the drawing area in the normal layout

// Of the ink pixels of `shown` inside the normal clip rectangle (a margin off its edges, and
// away from the cursor at screen pixel cursorX, cursorY) that `toSource` maps inside it too, how
// many have ink in `source` within a pixel of there; the count of ink pixels compared goes to `compared`.
struct Match {
    int compared = 0;
    int matched = 0;
};
Match matchInk(const Picture& shown, const Picture& source, int cursorX, int cursorY,
               const std::function<std::pair<double, double>(int, int)>& toSource) {
    const auto background = shown.at(20, 300);
    Match m;
    for (int y = 7 + MENU_BAR_ROWS + 3; y <= 436 + MENU_BAR_ROWS - 3; ++y) {
        for (int x = 10; x <= 627; ++x) {
            if (shown.at(x, y) == background) continue;
            if (std::abs(x - cursorX) <= 20 && std::abs(y - cursorY) <= 20) continue;
            const auto [sx, sy] = toSource(x, y);
            const int cx = int(std::lround(sx)), cy = int(std::lround(sy));
            if (cx < 10 || cy < 7 + MENU_BAR_ROWS + 3 || cx > 627 || cy > 436 + MENU_BAR_ROWS - 3) continue;
            ++m.compared;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) found = source.at(cx + dx, cy + dy) != background;
            if (found) ++m.matched;
        }
    }
    return m;
}

TEST(ZoomWindow, TheZoomedPictureIsTheEnlargedRectangle) {
    ViewerRun viewer;
    // A left click at (200, 150) starts the rectangle; 144 x 100 has the area's proportions.
    ASSERT_EQ(viewer.run("snap before.png\nmove 200 150\nclick left\nmotion 144 100\nclick right\n"
                         "snap after.png\n",
                         {DRAWING}),
              0);
    const Picture before = viewer.picture("before.png"), after = viewer.picture("after.png");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    // The area's centre (319, 222) shows the rectangle's centre (272, 200), 144 / 626 as large.
    const double k = 144.0 / 626.0;
    const Match m = matchInk(after, before, 344, 250 + MENU_BAR_ROWS, [&](int x, int y) {
        return std::pair{272 + (x - 319) * k, 200 + MENU_BAR_ROWS + (y - MENU_BAR_ROWS - 222) * k};
    });
    EXPECT_GT(m.compared, 500);
    EXPECT_GE(m.matched, m.compared * 97 / 100) << m.matched << " of " << m.compared;
}

TEST(TwoPointPan, MovesTheDrawingByThePickedOffset) {
    ViewerRun viewer;
    // Space is the pan key; the first point at (250, 200), the second 40 right and 25 down.
    ASSERT_EQ(viewer.run("snap before.png\nkey Space\nmove 250 200\nclick left\nmove 290 225\nclick left\n"
                         "row 0\nsnap after.png\n",
                         {DRAWING}),
              0);
    EXPECT_EQ(field(viewer.row(0), 2, 4), "File") << "the menu bar is back";
    const Picture before = viewer.picture("before.png"), after = viewer.picture("after.png");
    const Match m = matchInk(after, before, 290, 225 + MENU_BAR_ROWS, [](int x, int y) {
        return std::pair{double(x - 40), double(y - 25)};
    });
    EXPECT_GT(m.compared, 500);
    EXPECT_GE(m.matched, m.compared * 98 / 100) << m.matched << " of " << m.compared;
    const Match unmoved = matchInk(after, before, 290, 225 + MENU_BAR_ROWS, [](int x, int y) {
        return std::pair{double(x), double(y)};
    });
    EXPECT_LT(unmoved.matched, unmoved.compared / 2) << "the picture did move";
}

// Pixels of the light grey of the status words' cells (the animation layout's border colour)
// in the screen rectangle x0..x1, y0..y1.
int statusCellPixels(const Picture& p, int x0, int x1, int y0, int y1) {
    const auto grey = p.at(630, 470);
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (p.at(x, y) == grey) ++n;
    return n;
}

TEST(DynamicView, ShowsTheHintThenPanOrSpinAfterSpaceAndLeavesOnARightClick) {
    ViewerRun viewer;
    ASSERT_EQ(viewer.run("move 300 200\nclick right\nsnap first.png\nkey Space\nsnap pan.png\nkey Space\n"
                         "snap spin.png\nclick right\nrow 0\n",
                         {DRAWING}),
              0);
    const Picture first = viewer.picture("first.png"), pan = viewer.picture("pan.png"),
                  spin = viewer.picture("spin.png");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.at(600, 200), first.at(630, 470)) << "the 592 x 442 layout: border right of it";
    // The hint: 52 cells from x 64 on row 430; "pan" from x 568, "spin" from x 560.
    EXPECT_GT(statusCellPixels(first, 64, 479, 430, 441), 52 * 40);
    EXPECT_LT(statusCellPixels(pan, 64, 479, 430, 441), 40) << "the hint only on the first frame";
    EXPECT_GT(statusCellPixels(pan, 568, 591, 430, 441), 3 * 40);
    EXPECT_EQ(statusCellPixels(pan, 560, 567, 430, 441), 0) << "pan, a cell right of spin";
    EXPECT_GT(statusCellPixels(spin, 560, 567, 430, 441), 40);
    EXPECT_GT(statusCellPixels(spin, 568, 591, 430, 441), 3 * 40);
    EXPECT_EQ(field(viewer.row(0), 2, 41), "File View Color Space Blocks Options Help");
}

TEST(Presentation, RunsAtStartOnLumDwgAndAKeyEndsIt) {
    ViewerRun viewer(true);
    ASSERT_EQ(viewer.run("snap during.png\nkey q\nrow 0\nsnap after.png\n"), 0);
    const Picture during = viewer.picture("during.png"), after = viewer.picture("after.png");
    ASSERT_FALSE(during.empty());
    EXPECT_EQ(during.at(600, 200), during.at(630, 470)) << "the animation layout";
    EXPECT_NE(after.at(600, 200), after.at(630, 470)) << "the normal layout again";
    EXPECT_EQ(field(viewer.row(0), 2, 41), "File View Color Space Blocks Options Help");
}

TEST(Presentation, ADrawingNamedOnTheCommandLineStartsWithoutIt) {
    ViewerRun viewer(true);
    ASSERT_EQ(viewer.run("snap start.png\n", {(viewer.dir() / "lum.dwg").string()}), 0);
    const Picture start = viewer.picture("start.png");
    EXPECT_NE(start.at(600, 200), start.at(630, 470)) << "the normal layout at once";
}

}  // namespace
}  // namespace lum::e2e
