// A picture drawn at the view's first fit is kept when it fills the tile to within what the
// output's rounding hides, and refitted (scale and centre) when it does not.

#include <gtest/gtest.h>

#include "export/list_placement.h"

namespace lum::exporting {
namespace {

TEST(ListPlacement, APictureThatFillsTheTileIsKeptAndOneThatDoesNotIsRefitted) {
    constexpr double FREE = 16, UNSEEN = 2;
    struct Case {
        const char* what;
        GridBox box;  // of the picture drawn, on the grid
        bool kept;
        float scale;  // after, the view's scale being 1
        int16_t tileX, tileY;
    };
    // The tile is 0..10000 square, its free area 16..9984: 9968 steps.
    const Case cases[] = {
        {"fills it exactly", {false, 16, 16, 9984, 9984}, true, 1.0f, 0, 0},
        {"a step short at one side", {false, 16, 16, 9983, 9984}, true, 1.0f, 0, 0},
        {"three steps short at one side", {false, 16, 16, 9981, 9984}, false, 1.0003f, 2, 0},
        {"half the size: twice the scale", {false, 2508, 2508, 7492, 7492}, false, 2.0f, 0, 0},
        {"off the centre by a hundred steps", {false, 116, 16, 10084, 9984}, false, 1.0f, -100, 0},
        {"nothing drawn", {}, true, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        render::RenderView view;
        view.tileRect = {0, 0, 10000, 10000};
        view.scale = 1.0f;
        EXPECT_EQ(refitToDrawn(view, c.box, FREE, UNSEEN), c.kept) << c.what;
        EXPECT_NEAR(view.scale, c.scale, 1e-3) << c.what;
        EXPECT_EQ(view.tileRect[0], c.tileX) << c.what;
        EXPECT_EQ(view.tileRect[1], c.tileY) << c.what;
    }
}

}  // namespace
}  // namespace lum::exporting
