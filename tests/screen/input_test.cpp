#include "screen/input.h"

#include <gtest/gtest.h>

#include "screen/lines.h"
#include "screen_fixture.h"

namespace lum::screen::testing {
namespace {

class InputTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_EQ(mouseReset(screen), 0xFFFF);
        screen.clipRect = ClipRect{0, 0, 639, 467};
    }
    void placeCursor(int16_t x, int16_t y) {
        screen.input.cursorX = x;
        screen.input.cursorY = y;
    }
};

TEST_F(InputTest, MouseResetReportsPresence) {
    EXPECT_EQ(screen.input.mousePresent, 0xFF);
    backend.setMousePresent(false);
    EXPECT_EQ(mouseReset(screen), 0);
    EXPECT_EQ(screen.input.mousePresent, 0);
    backend.pushMotion(5, 5);
    backend.setButtons(1);
    EXPECT_EQ(pollMouse(screen), 0) << "no mouse: nothing is read";
    EXPECT_EQ(screen.input.cursorX, platform::INITIAL_CURSOR_X);
    EXPECT_EQ(screen.input.buttons, 0);
}

TEST_F(InputTest, CursorMovesOneMickeyPerPixelAndIsClamped) {
    struct Case {
        int16_t x, y, dx, dy;
        int16_t wantX, wantY;
    };
    const Case cases[] = {
        {50, 50, 10, -4, 60, 46},       {10, 10, -20, 0, 0, 10},       // left past 0
        {630, 10, 20, 0, 638, 10},                                     // right past 638
        {638, 10, 0, 0, 638, 10},       {600, 10, 32000, 0, 638, 10},  // far right: overflow below 0xC000
        {600, 10, 32767, 0, 638, 10},   {10, 460, 0, 20, 10, 467},     // down past 467
        {10, 467, 0, 0, 10, 467},       {10, 5, 0, -6, 10, 0},         // up past 0
        {0, 0, -32768, -32768, 638, 0},  // x tested unsigned: 0x8000 reads as a right overflow
    };
    for (const Case& c : cases) {
        placeCursor(c.x, c.y);
        backend.pushMotion(c.dx, c.dy);
        pollMouse(screen);
        EXPECT_EQ(screen.input.cursorX, c.wantX) << c.x << " + " << c.dx;
        EXPECT_EQ(screen.input.cursorY, c.wantY) << c.y << " + " << c.dy;
        EXPECT_EQ(screen.input.motionX, c.dx);
        EXPECT_EQ(screen.input.motionY, c.dy);
        // A window with an absolute pointer was told the cursor the motion starts from.
        EXPECT_EQ(backend.toldCursorX(), c.x);
        EXPECT_EQ(backend.toldCursorY(), c.y);
    }
}

TEST_F(InputTest, EventRuleForButtonsAndMotion) {
    backend.quitWhenIdle = false;  // polls that find nothing are part of the sequence
    placeCursor(100, 100);
    struct Step {
        const char* what;
        uint16_t buttons;
        int16_t dx, dy;
        bool event;
        int16_t x;
    };
    const Step steps[] = {
        {"nothing", 0, 0, 0, false, 100},
        {"left pressed", 1, 0, 0, true, 100},
        {"left held", 1, 0, 0, false, 100},
        {"dragged: motion, cursor stays", 1, 7, 3, true, 100},
        {"right added", 3, 0, 0, true, 100},
        {"back to left only", 1, 0, 0, true, 100},
        {"released without moving", 0, 0, 0, false, 100},
        {"moved", 0, -5, 0, true, 95},
        {"pressed and moved", 2, 4, 0, true, 95},
    };
    for (const Step& s : steps) {
        backend.setButtons(s.buttons);
        backend.pushMotion(s.dx, s.dy);
        EXPECT_EQ(pollMouse(screen) != 0, s.event) << s.what;
        EXPECT_EQ(screen.input.buttons, s.buttons) << s.what;
        EXPECT_EQ(screen.input.cursorX, s.x) << s.what;
        EXPECT_EQ(screen.input.motionX, s.dx) << s.what;
    }
}

TEST_F(InputTest, KeysArePeekedThenRead) {
    backend.setShiftFlags(0x04);
    backend.pushKey(0x1E61, 0x02);  // 'a' with left Shift
    EXPECT_EQ(keyAvailable(screen), 0x1E61);
    EXPECT_EQ(screen.input.shiftFlags, 0x02);
    EXPECT_EQ(backend.keysQueued(), 1u) << "the key stays in the buffer";
    EXPECT_EQ(readKey(screen), 0x1E61);
    EXPECT_EQ(screen.input.keyAscii, 0x61);
    EXPECT_EQ(screen.input.keyScan, 0x1E);
    EXPECT_EQ(backend.keysQueued(), 0u);
    EXPECT_EQ(keyAvailable(screen), 0);
}

TEST_F(InputTest, WaitInputEventSetsTheEventAndTheTextCell) {
    placeCursor(85, 1);
    backend.pushKey(0x011B);  // Esc
    backend.setButtons(1);
    screen.input.lastButtons = 1;
    waitInputEvent(screen);
    EXPECT_EQ(screen.input.keyScan, 0x01);
    EXPECT_EQ(screen.input.keyAscii, 0x1B);
    EXPECT_EQ(screen.input.buttons, 0) << "a key event leaves buttons 0";
    EXPECT_EQ(screen.input.cursorCol, 10);
    EXPECT_EQ(screen.input.cursorRow, 0);

    backend.setButtons(0);
    struct Case {
        int16_t y;
        int dy;
        uint8_t row;
    };
    // Rows: cursorY 0-1 on the menu bar, then 12r-10 .. 12r+1.
    for (const Case c : {Case{0, 1, 0}, Case{0, 2, 1}, Case{10, 3, 1}, Case{10, 4, 2}, Case{400, 66, 39}}) {
        placeCursor(85, c.y);
        backend.pushMotion(0, int16_t(c.dy));
        waitInputEvent(screen);
        EXPECT_EQ(screen.input.keyScan, 0);
        EXPECT_EQ(screen.input.keyAscii, 0);
        EXPECT_EQ(screen.input.cursorRow, c.row) << "cursorY " << screen.input.cursorY;
    }

    // Nothing left to wait for: the fake back end ends the run instead of hanging.
    EXPECT_THROW(waitInputEvent(screen), platform::QuitRequest);
}

TEST_F(InputTest, WaitButtonsReleased) {
    screen.input.buttons = 0;
    waitButtonsReleased(screen);  // nothing held: returns at once
    EXPECT_EQ(screen.input.buttons, 0);

    backend.setButtons(1);
    pollMouse(screen);
    int polls = 0;
    backend.quitWhenIdle = false;
    backend.onPoll = [&polls](platform::FakeBackend& b) {
        if (++polls > 20) b.setButtons(0);
    };
    waitButtonsReleased(screen);
    EXPECT_EQ(screen.input.buttons, 0);
    EXPECT_GT(polls, 20);
}

TEST_F(InputTest, CursorFiguresAreXorDrawnAndEraseThemselves) {
    struct Case {
        const char* name;
        CursorShape shape;
        PixelSet lit;
    };
    auto cross = [](int x, int y, int arm, std::initializer_list<int> offsets) {
        // XOR of the horizontal and vertical bars: crossings flip twice and stay dark.
        PixelSet h, v, lit;
        for (int k : offsets)
            for (int i = -arm; i <= arm; ++i) {
                h.insert({x + i, y + k});
                v.insert({x + k, y + i});
            }
        for (const Pixel& p : h)
            if (!v.count(p)) lit.insert(p);
        for (const Pixel& p : v)
            if (!h.count(p)) lit.insert(p);
        return lit;
    };
    const Case cases[] = {
        {"crosshair", drawCursorCrosshair, cross(200, 100, 16, {0})},
        {"bold", drawCursorBold, cross(200, 100, 8, {0, 1})},
        {"heavy", drawCursorHeavy, cross(200, 100, 8, {0, 1, -1})},
    };
    for (const Case& c : cases) {
        c.shape(screen, 200, 100);
        EXPECT_EQ(litPixels(), c.lit) << c.name;
        for (const Pixel& p : c.lit) ASSERT_EQ(pixel(p.first, p.second), 1) << c.name;
        EXPECT_EQ(machine.vga.graphicsRegister(3), 0) << "back to replace";
        c.shape(screen, 200, 100);
        EXPECT_TRUE(litPixels().empty()) << c.name;
    }
    EXPECT_EQ(pixel(200, 100), 0) << "the crosshair centre stays unmarked";

    // Over a picture, and clipped to clipRect.
    paintPattern();
    const Planes before = planes();
    screen.clipRect = ClipRect{0, 0, 200, 100};
    drawCursorCrosshair(screen, 195, 95);
    EXPECT_FALSE(planes() == before);
    EXPECT_EQ(pixel(205, 95), screenPixel(205, 95 + 12)) << "beyond xmax";
    drawCursorCrosshair(screen, 195, 95);
    EXPECT_TRUE(planes() == before);
}

struct HookCalls {
    int calls = 0;
    int16_t cursorXSeen = 0;
};

void countingHitTest(Screen& screen, void* context) {
    auto* calls = static_cast<HookCalls*>(context);
    ++calls->calls;
    calls->cursorXSeen = screen.input.cursorX;
}

TEST_F(InputTest, TrackCursorDrawsWaitsErasesAndRunsTheHitTest) {
    paintPattern();
    const Planes before = planes();
    HookCalls calls;
    screen.cursorHitTest = countingHitTest;
    screen.cursorHitTestContext = &calls;
    placeCursor(300, 200);

    bool drawnWhileWaiting = false;
    backend.onPoll = [&](platform::FakeBackend&) { drawnWhileWaiting |= !(planes() == before); };
    backend.pushMotion(10, 0);
    trackCursor(screen, drawCursorCrosshair, true);
    EXPECT_TRUE(drawnWhileWaiting);
    EXPECT_TRUE(planes() == before) << "erased at the remembered place";
    EXPECT_EQ(calls.calls, 1);
    EXPECT_EQ(calls.cursorXSeen, 310);

    backend.pushMotion(1, 0);
    trackCursor(screen, drawCursorHeavy, false);
    EXPECT_EQ(calls.calls, 1) << "no hit test asked for";
    EXPECT_TRUE(planes() == before);
}

TEST_F(InputTest, WaitModalEndsOnAButtonAScanCodeOrTheMenuBar) {
    HookCalls calls;
    screen.cursorHitTest = countingHitTest;
    screen.cursorHitTestContext = &calls;

    placeCursor(300, 200);
    backend.pushKey(0x0041);  // a key without a scan code does not end it
    backend.pushKey(0x1C0D);  // Enter does
    waitModal(screen);
    EXPECT_EQ(calls.calls, 2);
    EXPECT_EQ(screen.input.keyScan, 0x1C);

    calls.calls = 0;
    backend.pushMotion(3, 0);
    backend.quitWhenIdle = false;
    int polls = 0;
    backend.onPoll = [&polls](platform::FakeBackend& b) {
        if (++polls == 12) b.setButtons(2);
    };
    waitModal(screen);
    EXPECT_EQ(screen.input.buttons, 2);
    EXPECT_EQ(calls.calls, 2) << "one motion event, then the press";

    calls.calls = 0;
    backend.onPoll = nullptr;
    backend.setButtons(0);
    pollMouse(screen);
    backend.quitWhenIdle = true;
    backend.pushMotion(0, int16_t(-screen.input.cursorY));  // up onto the menu bar
    waitModal(screen);
    EXPECT_EQ(screen.input.cursorRow, 0);
    EXPECT_EQ(calls.calls, 1);
}

}  // namespace
}  // namespace lum::screen::testing
