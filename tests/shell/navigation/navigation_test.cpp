// The navigation commands: the rectangle and motion rules on their own, and the interactive
// loops on a real viewer run object fed one input action each time it waits for input.
#include "shell/navigation/navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake_backend.h"
#include "platform/machine.h"
#include "../program_directory.h"
#include "shell/shell.h"

namespace lum::shell {
namespace {

namespace fs = std::filesystem;
using platform::BUTTON_BOTH;
using platform::BUTTON_LEFT;
using platform::BUTTON_RIGHT;
using platform::FakeBackend;

const std::string DRAWING_3D = std::string(LUM_SHARED_DIR) + "/dwg/libredwg-r11-entities-3d.dwg";
constexpr double PI = 3.14159265358979323846;

// The view looks straight down with no turn, so a screen offset becomes a drawing offset by
// dividing by the scale alone: x keeps its sign, y changes it because screen rows count downwards.
// The expected targets below are worked out that way.
DrawingView planView(float scale = 2.0f) {
    DrawingView v;
    v.target = {100, 50, 0};
    v.scale = scale;
    v.elevationAngle = float(PI / 2);
    v.azimuthAngle = 0;
    return v;
}

// The smaller side grows until the proportions fit, with fractions dropped: 100 * 626 / 432 =
// 144.9 gives 144. The first point stays a corner, so a drag up-left moves the origin back by the
// final size and not by the dragged one: 400 - 144 = 256, and 300 - 207 = 93.
TEST(ZoomRectangle, KeepsTheAreaProportionsFromEitherCorner) {
    // 626 / 432: a height of 100 asks for a width of 144; a width of 300 for a height of 207.
    struct Case {
        const char* what;
        int16_t x1, y1, x2, y2;
        ZoomRect expected;
    };
    const Case cases[] = {
        {"taller than the area: the height stays", 100, 100, 120, 200, {100, 100, 144, 100}},
        {"wider than the area: the width stays", 100, 100, 400, 110, {100, 100, 300, 207}},
        {"dragged up-left: the first point is the bottom-right corner", 400, 300, 380, 200, {256, 200, 144, 100}},
        {"up-left and wider", 400, 300, 100, 290, {100, 93, 300, 207}},
        {"no size", 200, 200, 200, 200, {200, 200, 0, 0}},
    };
    for (const Case& c : cases) {
        const ZoomRect r = proportionalRect(NORMAL_AREA, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(r.x, c.expected.x) << c.what;
        EXPECT_EQ(r.y, c.expected.y) << c.what;
        EXPECT_EQ(r.width, c.expected.width) << c.what;
        EXPECT_EQ(r.height, c.expected.height) << c.what;
    }
}

// The 150 by 100 drag is wider than the area, so the rectangle becomes 150 by 103 at (250, 197).
// Zooming in gives scale 2 * 626 / 150 = 8.35 and centre offsets cx = 6, cy = 26, so the target
// goes from (100, 50) to (103, 37). The shift rounds down, -329 >> 1 = -165, where a division by
// two would give -164.
TEST(ZoomRectangle, InThenOutOnTheSameRectangleReturnsToTheSameView) {
    const ZoomRect rect = proportionalRect(NORMAL_AREA, 400, 300, 250, 200);
    DrawingView v = planView();
    applyZoomRect(v, NORMAL_AREA, rect, BUTTON_RIGHT);
    EXPECT_FLOAT_EQ(v.scale, 2.0f * 626 / rect.width) << "the rectangle fills the area";
    // The rectangle's centre (its offset from the area's centre, over the old scale) is the new target.
    const int cx = ((rect.width - 626) >> 1) - 6 + rect.x, cy = ((rect.height - 432) >> 1) - 6 + rect.y;
    EXPECT_FLOAT_EQ(v.target[0], 100 + cx / 2.0f);
    EXPECT_FLOAT_EQ(v.target[1], 50 - cy / 2.0f);
    applyZoomRect(v, NORMAL_AREA, rect, BUTTON_LEFT);
    EXPECT_FLOAT_EQ(v.scale, 2.0f);
    EXPECT_NEAR(v.target[0], 100, 1e-4);
    EXPECT_NEAR(v.target[1], 50, 1e-4);
    EXPECT_NEAR(v.target[2], 0, 1e-4);

    const DrawingView before = v;
    applyZoomRect(v, NORMAL_AREA, rect, BUTTON_BOTH);
    EXPECT_EQ(v.scale, before.scale) << "both buttons change nothing";
    EXPECT_EQ(v.target, before.target);
}

// At scale 4 the 24 pixels are 6 drawing units and the 16 pixels are 4, so the target ends at
// (106, 54). A negative my means the mouse moved up, which raises the target's y.
TEST(DynamicViewMotion, PanMovesTheCentreWithTheMouseEightPixelsPerCount) {
    DrawingView v = planView(4.0f);
    v.panMode = 1;
    applyMotion(v, 0, 0, 3, -2);
    // Right by 3 counts: the centre 24 pixels right (the drawing moves left); up by 2: 16 up.
    EXPECT_FLOAT_EQ(v.target[0], 100 + 24 / 4.0f);
    EXPECT_FLOAT_EQ(v.target[1], 50 + 16 / 4.0f);
    EXPECT_NEAR(v.target[2], 0, 1e-5);
    EXPECT_EQ(v.scale, 4.0f);
}

// Mouse counts become pixels times 8, then are multiplied by the rate: 10 counts give 80 * 0.003 =
// 0.24, so zooming turns scale 2 into 2 / 1.24 or 2 * 1.24, and spinning adds 0.24 to the azimuth.
// Five counts up take 0.12 off the elevation. The toggles swallow the motion that comes with them,
// and the left button zooms even in pan mode. The target must stay put in all of these cases.
TEST(DynamicViewMotion, KeysButtonsAndModes) {
    struct Case {
        const char* what;
        uint8_t is3D, panMode, key, buttons;
        int16_t mx, my;
        float scale, elevation, azimuth;
        uint8_t panModeAfter;
    };
    const float e0 = 0.5f;
    const Case cases[] = {
        {"Space toggles pan mode and nothing else", 1, 0, uint8_t(platform::ScanCode::Space), 0, 5, 5, 2, e0, 0, 1},
        {"both buttons toggle it back", 1, 1, 0, BUTTON_BOTH, 5, 5, 2, e0, 0, 0},
        {"left button, mouse down: zoom out", 1, 0, 0, BUTTON_LEFT, 9, 10, float(2 / (1 + 0.003f * 80.0)), e0, 0, 0},
        {"left button, mouse up: zoom in", 1, 1, 0, BUTTON_LEFT, 0, -10, float(2 * (1 + 0.003f * 80.0)), e0, 0, 1},
        {"spin in 3D turns both angles", 1, 0, 0, 0, 10, -5, 2, float(e0 - 40 * double(0.003f)),
         float(80 * double(0.003f)), 0},
        {"spin on a flat drawing keeps the elevation", 0, 0, 0, 0, 10, -5, 2, e0, float(80 * double(0.003f)), 0},
        {"spin never goes below 0", 1, 0, 0, 0, 0, -100, 2, 0, 0, 0},
        {"nor above 1.57", 1, 0, 0, 0, 0, 100, 2, ELEVATION_MAX, 0, 0},
    };
    for (const Case& c : cases) {
        DrawingView v = planView();
        v.elevationAngle = e0;
        v.is3D = c.is3D;
        v.panMode = c.panMode;
        const auto target = v.target;
        applyMotion(v, c.key, c.buttons, c.mx, c.my);
        EXPECT_FLOAT_EQ(v.scale, c.scale) << c.what;
        EXPECT_FLOAT_EQ(v.elevationAngle, c.elevation) << c.what;
        EXPECT_FLOAT_EQ(v.azimuthAngle, c.azimuth) << c.what;
        EXPECT_EQ(v.panMode, c.panModeAfter) << c.what;
        EXPECT_EQ(v.target, target) << c.what;
    }
    // Both constants are floats, and widening them to double shows the exact stored values. Tests
    // that compute with double(MOTION_RATE) depend on this value, not on 0.003 itself.
    EXPECT_DOUBLE_EQ(double(ELEVATION_MAX), 1.5700000524520874);
    EXPECT_DOUBLE_EQ(double(MOTION_RATE), 0.003000000026077032);
}

// Ten motions of 100 counts add 10 * 800 * 0.003 = 24 radians, almost four full turns, and the
// angle keeps the whole sum.
TEST(DynamicViewMotion, TheAzimuthIsNotWrapped) {
    DrawingView v = planView();
    for (int i = 0; i < 10; ++i) applyMotion(v, 0, 0, 100, 0);
    EXPECT_NEAR(v.azimuthAngle, 10 * 800 * 0.003, 1e-3);
    EXPECT_GT(v.azimuthAngle, 2 * PI);
}

// A viewer run object with the drawing loaded and a feeder that hands the program the next
// input action each time it waits for input; a program still waiting when they are used up
// sees a quit.
constexpr uint32_t IDLE_WAITS_BEFORE_QUIT = 16;
constexpr uint32_t WAITS_PER_ACTION = 2;

// A test queues its actions first and then calls pass, which runs one command to its end while the
// poll hook hands the actions over from inside the program's own input loop.
class NavigationRun : public ::testing::Test {
protected:
    // The first pass loads the drawing and the second draws it, both before the hook is installed,
    // so start-up takes none of a test's actions. The backend's own quit on idle is switched off
    // because the hook decides when input has run out.
    void SetUp() override {
        dir = test::testDirectory("lum-nav-");
        test::makeProgramDirectory(dir);
        shell = std::make_unique<Shell>(machine);
        shell->programPath = (dir / "lum").string();
        shell->start(&DRAWING_3D);
        shell->runPass();
        ASSERT_TRUE(shell->drawingLoaded());
        shell->code = CommandCode::Redraw;
        shell->runPass();
        backend.quitWhenIdle = false;
        // The waiting polls are counted after the hook runs: the poll after an action sets the
        // count the program must pass before the next action. Keyboard and mouse each count a
        // wait, so two waits make sure the program went round a whole idle step.
        backend.onPoll = [this](FakeBackend& b) {
            // With an action given at one poll, the next poll only stores the count, say 40; the
            // following action then comes once the count has reached 42.
            if (justActed) {
                waitsSeen = b.waitingPolls();
                justActed = false;
                return;
            }
            if (b.waitingPolls() < waitsSeen + WAITS_PER_ACTION) return;
            // Each round here needs two more waits, and the seventeenth round asks for the quit.
            // The round count is not set back between passes, so a test with several passes shares
            // one allowance.
            if (actions.empty()) {
                // Still waiting well after the last action: the program wants more input.
                if (quitWhenDone && ++waitsAfterLast > IDLE_WAITS_BEFORE_QUIT) b.requestQuit();
                waitsSeen = b.waitingPolls();
                return;
            }
            justActed = true;
            auto action = actions.front();
            actions.pop_front();
            action(b);
        };
    }
    // The hook reaches into this fixture, so it is taken off before the shell and the directory go
    // away.
    void TearDown() override {
        backend.onPoll = nullptr;
        shell.reset();
        fs::remove_all(dir);
    }

    // One pass with code; a quit (the program waited for more input than it was given) fails.
    CommandCode pass(CommandCode code) {
        // The returned code is the one the command left for the next pass: Redraw when the picture
        // has to be drawn again, None when it can stay.
        shell->code = code;
        try {
            shell->runPass();
        } catch (const platform::QuitRequest&) {
            ADD_FAILURE() << "waited for more input; " << actions.size() << " actions left";
        }
        return shell->code;
    }
    void key(uint16_t word) {
        actions.push_back([word](FakeBackend& b) { b.pushKey(word); });
    }
    void motion(int16_t dx, int16_t dy) {
        actions.push_back([=](FakeBackend& b) { b.pushMotion(dx, dy); });
    }
    // A press lasts until a separate buttons(0) releases it, so two clicks in a row need a release
    // between them.
    void buttons(uint16_t bits) {
        actions.push_back([bits](FakeBackend& b) { b.setButtons(bits); });
    }
    DrawingView& view() { return shell->currentView; }
    bool normalLayoutOnPage0() const { return machine.vga.displayWidth_px() == 640 && machine.vga.displayStart() == 0; }

    fs::path dir;
    FakeBackend backend;
    // The machine refers to the backend and the shell is built on the machine, so the declaration
    // order matters: members are destroyed in reverse, users first.
    platform::Machine machine{backend};
    std::unique_ptr<Shell> shell;
    std::deque<std::function<void(FakeBackend&)>> actions;
    uint32_t waitsSeen = 0;
    uint32_t waitsAfterLast = 0;
    bool quitWhenDone = true;  // off for the presentation, which polls without waiting
    bool justActed = true;
};

// A key word holds the scan code in its high byte and the character in its low byte: 0x011B is
// scan code 01 with character 1B, and 0x1071 is the lower-case q.
constexpr uint16_t KEY_ESC = 0x011B;
constexpr uint16_t KEY_SPACE = 0x3920;
constexpr uint16_t KEY_Q = 0x1071;

// ZoomAtCursor takes the cursor as its first corner, so the rectangle is already being dragged
// when Esc comes and the result is Redraw. ZoomWindow still waits for a first point and leaves the
// picture alone, as does Pan at either of its points.
TEST_F(NavigationRun, EscCancelsTheRectangleAndThePanLeavingTheView) {
    const DrawingView before = view();
    key(KEY_ESC);
    EXPECT_EQ(pass(CommandCode::ZoomWindow), CommandCode::None) << "before the first point";
    motion(40, 30);
    key(KEY_ESC);
    EXPECT_EQ(pass(CommandCode::ZoomAtCursor), CommandCode::Redraw) << "while the rectangle is dragged";
    key(KEY_ESC);
    EXPECT_EQ(pass(CommandCode::Pan), CommandCode::None) << "before the first point";
    EXPECT_EQ(shell->areas.area.width, FULL_SCREEN_AREA.width);
    buttons(BUTTON_LEFT);
    buttons(0);
    motion(25, 5);
    key(KEY_ESC);
    EXPECT_EQ(pass(CommandCode::Pan), CommandCode::None) << "before the second point";
    EXPECT_EQ(view().target, before.target);
    EXPECT_EQ(view().scale, before.scale);
    EXPECT_TRUE(actions.empty());
}

// The cursor is placed by hand so that the first corner is known; here one count moves it one
// pixel, to (260, 150). The 40 by 100 drag widens to 144, a zoom of 626 / 144 = 4.35. The expected
// view comes from the same functions the rectangle tests check, so exact equality is fair.
TEST_F(NavigationRun, RectangleDraggedUpLeftZoomsIntoIt) {
    screen::InputState& in = shell->screen.input;
    in.cursorX = 300;
    in.cursorY = 250;
    DrawingView expected = view();
    const float before = expected.scale;
    applyZoomRect(expected, NORMAL_AREA, proportionalRect(NORMAL_AREA, 300, 250, 260, 150), BUTTON_RIGHT);
    motion(-40, -100);
    buttons(BUTTON_RIGHT);
    EXPECT_EQ(pass(CommandCode::ZoomAtCursor), CommandCode::Redraw);
    EXPECT_EQ(view().scale, expected.scale);
    EXPECT_EQ(view().target, expected.target);
    EXPECT_GT(view().scale, before * 4) << "a 144-pixel rectangle fills 626 pixels";
}

TEST_F(NavigationRun, TwoPointPanWithEqualPointsStillRedraws) {
    const DrawingView before = view();
    buttons(BUTTON_LEFT);
    buttons(0);
    buttons(BUTTON_LEFT);
    EXPECT_EQ(pass(CommandCode::Pan), CommandCode::Redraw);
    EXPECT_EQ(view().target, before.target);
}

// The picture follows the mouse, so the view's centre moves the opposite way: 30 right and 20 up
// on the screen is a pan by (-30, 20).
TEST_F(NavigationRun, TwoPointPanMovesTheFirstPointToTheSecond) {
    DrawingView expected = view();
    panByPixels(expected, -30, 20);
    buttons(BUTTON_LEFT);
    buttons(0);
    motion(30, -20);
    buttons(BUTTON_LEFT);
    EXPECT_EQ(pass(CommandCode::Pan), CommandCode::Redraw);
    EXPECT_EQ(view().target, expected.target);
}

// The view starts in pan mode, so the motion can turn it only if Space was handled first; 5 counts
// then give 40 * 0.003 = 0.12 radians.
TEST_F(NavigationRun, DynamicViewTogglesSpinsAndLeavesOnTheRightButtonOrEsc) {
    view().panMode = 1;
    const float azimuth = view().azimuthAngle;
    key(KEY_SPACE);
    motion(5, 0);
    buttons(BUTTON_RIGHT);
    const uint32_t retraces = machine.vga.retraceCount();
    EXPECT_EQ(pass(CommandCode::DynamicView), CommandCode::Redraw);
    EXPECT_EQ(view().panMode, 0);
    EXPECT_FLOAT_EQ(view().azimuthAngle, float(azimuth + 40 * double(MOTION_RATE)));
    EXPECT_TRUE(normalLayoutOnPage0());
    EXPECT_GE(machine.vga.retraceCount() - retraces, 3u) << "a frame shown per event";

    // The right button is still down from the first run and is released so that Esc is what ends
    // this one.
    buttons(0);
    key(KEY_ESC);
    EXPECT_EQ(pass(CommandCode::DynamicView), CommandCode::Redraw);
    EXPECT_TRUE(normalLayoutOnPage0());
}

// The dynamic view holds the mouse while it runs and lets it go however it ends.
TEST_F(NavigationRun, DynamicViewCapturesTheMouseUntilItEnds) {
    motion(5, 0);
    buttons(BUTTON_RIGHT);
    EXPECT_EQ(pass(CommandCode::DynamicView), CommandCode::Redraw);
    EXPECT_EQ(backend.captureCalls(), (std::vector<bool>{true, false}));
    buttons(0);
    shell->code = CommandCode::DynamicView;
    // The pass is run directly because the helper would report the expected quit as a failure. The
    // mouse must be let go even when the view is left by an exception.
    EXPECT_THROW(shell->runPass(), platform::QuitRequest) << "input runs out inside the view";
    EXPECT_EQ(backend.captureCalls(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(NavigationRun, PresentationEndsAfterStep171AndLeavesTheElevationAt04) {
    quitWhenDone = false;
    const DrawingView before = view();
    EXPECT_EQ(pass(CommandCode::Demo), CommandCode::Redraw);
    EXPECT_EQ(shell->presentationState.step, 171u);
    EXPECT_EQ(view().elevationAngle, 0.4f);
    EXPECT_NEAR(view().scale, before.scale, 1e-3) << "every zoom step is undone";
    // The first factor is an angle of 2.5 degrees, taken 129 times, and the second 18 degrees,
    // taken 13 times: 322.5 + 234 = 556.5 degrees in all, unwrapped.
    const double turned = (30 + 48 + 51) * double(0.013888889f * 3.1415929f) + 13 * 0.1 * PI;
    EXPECT_NEAR(view().azimuthAngle, before.azimuthAngle - turned, 1e-3);
    EXPECT_TRUE(normalLayoutOnPage0());

    // The counter is never reset: a second presentation ends after its first step.
    const uint32_t clock = machine.dos.clockMs();
    EXPECT_EQ(pass(CommandCode::Demo), CommandCode::Redraw);
    EXPECT_EQ(shell->presentationState.step, 171u);
    EXPECT_LT(machine.dos.clockMs() - clock, 600u) << "no opening delay";
}

// The early end must still set the closing elevation and page. The key is taken from the queue as
// well, so it cannot reach the command loop as a shortcut.
TEST_F(NavigationRun, AKeyEndsThePresentation) {
    key(KEY_Q);
    EXPECT_EQ(pass(CommandCode::Demo), CommandCode::Redraw);
    EXPECT_LT(shell->presentationState.step, 5u);
    EXPECT_EQ(view().elevationAngle, 0.4f);
    EXPECT_EQ(backend.keysQueued(), 0u);
    EXPECT_TRUE(normalLayoutOnPage0());
}

}  // namespace
}  // namespace lum::shell
