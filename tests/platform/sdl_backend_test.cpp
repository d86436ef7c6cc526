// The SDL window back end on SDL's dummy video driver (no display needed): events pushed into
// SDL's queue come out as BIOS key words, shift bytes, mickeys, dropped files and a quit; the
// picture lands in the window surface scaled and centred.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/key_words.h"
#include "platform/machine.h"
#include "platform/presenter.h"
#include "platform/vga_registers.h"

namespace lum::platform {
namespace {

using namespace vga;

class SdlBackendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::setenv("SDL_VIDEODRIVER", "dummy", 1); }

    void keyDown(SDL_Keycode key, uint16_t mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void text(const char* typed) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, typed, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    std::vector<KeyEvent> keys(SdlBackend& backend) {
        backend.pollInput(false);
        std::vector<KeyEvent> result;
        while (auto key = backend.takeKey()) result.push_back(*key);
        return result;
    }

    // The backend's one window (SDL numbers windows from 1 after each SDL_Init).
    static SDL_Window* theWindow() {
        for (Uint32 id = 1; id < 64; ++id)
            if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
        return nullptr;
    }
    static void resize(int w, int h) {
        SDL_Window* window = theWindow();
        ASSERT_NE(window, nullptr);
        SDL_SetWindowSize(window, w, h);
        int gotW = 0, gotH = 0;
        SDL_GetWindowSize(window, &gotW, &gotH);
        ASSERT_EQ(gotW, w);
        ASSERT_EQ(gotH, h);
    }
    static void pointerTo(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    static void rawMotion(int xrel, int yrel) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = xrel;
        e.motion.yrel = yrel;
        SDL_PushEvent(&e);
    }

    // The viewer's side of the mouse: tell the cursor, read the motion, move the cursor by it.
    struct Viewer {
        SdlBackend& backend;
        int x = INITIAL_CURSOR_X, y = INITIAL_CURSOR_Y;
        void poll() {
            backend.viewerCursorAt(int16_t(x), int16_t(y));
            backend.pollInput(false);
            int16_t dx = 0, dy = 0;
            backend.takeMouseMotion(dx, dy);
            x += dx;
            y += dy;
        }
    };
};

TEST_F(SdlBackendTest, KeysAndTypedTextBecomeKeyWordsWithoutDoubling) {
    SdlBackend backend;
    keyDown(SDLK_ESCAPE, 0);
    keyDown(SDLK_F1, KMOD_LSHIFT);
    keyDown(SDLK_UP, 0);
    keyDown(SDLK_a, KMOD_LSHIFT);  // types: the text event carries it
    text("A");
    keyDown(SDLK_r, KMOD_LCTRL);  // Ctrl types nothing: taken from the key event
    keyDown(SDLK_t, KMOD_LALT);
    keyDown(SDLK_RETURN, KMOD_LALT);  // full-screen toggle, not a key for the viewer
    text("/\xC3\xA9");                // a slash and a character no PC key types
    const auto got = keys(backend);
    // The buffer holds 15 keys, as the BIOS's does.
    for (int i = 0; i < 20; ++i) keyDown(SDLK_F2, 0);
    EXPECT_EQ(keys(backend).size(), 15u);
    const uint16_t expected[] = {0x011B, 0x5400, 0x4800, 0x1E41, 0x1312, 0x1400, 0x352F};
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].keyWord, expected[i]) << i;
    EXPECT_EQ(got[1].shiftFlags & SHIFT_LEFT, SHIFT_LEFT);
    EXPECT_EQ(got[4].shiftFlags & SHIFT_CTRL, SHIFT_CTRL);
    EXPECT_EQ(got[5].shiftFlags & SHIFT_ALT, SHIFT_ALT);
}

TEST_F(SdlBackendTest, AltGrTextIsTypedButRightAltKeysAreNotDoubled) {
    SdlBackend backend;
    SDL_SetModState(KMOD_RALT);
    keyDown(SDLK_q, KMOD_RALT);  // AltGr+Q on a German layout types '@'
    text("@");
    keyDown(SDLK_x, KMOD_RALT);  // right Alt as Alt: its text is the key itself
    text("x");
    const auto got = keys(backend);
    SDL_SetModState(KMOD_NONE);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].keyWord, 0x1000);  // Alt+Q, which the viewer ignores
    EXPECT_EQ(got[1].keyWord, 0x0340);  // '@'
    EXPECT_EQ(got[2].keyWord, 0x2D00);  // Alt+X
}

TEST_F(SdlBackendTest, MouseMotionButtonsAndClosingTheWindow) {
    SdlBackend backend;
    backend.captureMouse(true);
    rawMotion(7, -3);
    rawMotion(7, -3);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&e);
    backend.pollInput(false);
    int16_t dx = 0, dy = 0;
    backend.takeMouseMotion(dx, dy);
    // The dummy display is small enough for scale 1: one mickey per pixel.
    EXPECT_EQ(dx, 14);
    EXPECT_EQ(dy, -6);
    EXPECT_EQ(backend.mouseButtons(), BUTTON_RIGHT);
    // A click that went down and up between two polls reads as pressed once, then released.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    backend.pollInput(false);
    EXPECT_EQ(backend.mouseButtons(), BUTTON_BOTH);
    EXPECT_EQ(backend.mouseButtons(), BUTTON_RIGHT);
    EXPECT_FALSE(backend.quitRequested());
    e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    Machine machine(backend);
    EXPECT_THROW(machine.keyboard.readKey(), QuitRequest);
}

TEST_F(SdlBackendTest, RetraceWaitsArePacedToAbout60Hz) {
    SdlBackend backend;
    Machine machine(backend);
    backend.attach(machine.vga);
    machine.vga.biosSetMode(0x12);
    const uint32_t start = backend.clockMs();
    for (int i = 0; i < 12; ++i) {
        while (!(machine.vga.inByte(STATUS1_PORT) & STATUS_RETRACE)) {
        }
        while (machine.vga.inByte(STATUS1_PORT) & STATUS_RETRACE) {
        }
    }
    const uint32_t elapsed = backend.clockMs() - start;
    EXPECT_GE(elapsed, 150u);  // 11 full periods of 16.7 ms after the first
    EXPECT_LT(elapsed, 2000u);
}

// At every whole scale the cursor lands on the picture pixel under the pointer, host motion of N
// picture pixels moves it N pixels, whether the pointer is free or held by the dynamic view, and
// a cursor the viewer put elsewhere comes back to the pointer with the next motion.
TEST_F(SdlBackendTest, CursorFollowsThePointerAtScales1To3) {
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        SdlBackend backend;
        resize(640 * scale, 480 * scale);
        Viewer viewer{backend};
        viewer.poll();  // the pointer has not moved: neither does the cursor
        EXPECT_EQ(viewer.x, INITIAL_CURSOR_X);
        EXPECT_EQ(viewer.y, INITIAL_CURSOR_Y);

        struct Point {
            int x, y;
        };
        // Picture pixels, each hit at the last host pixel of its square.
        for (const Point p : {Point{300, 200}, Point{0, 0}, Point{639, 467}, Point{17, 401}}) {
            pointerTo(p.x * scale + scale - 1, p.y * scale + scale - 1);
            viewer.poll();
            EXPECT_EQ(viewer.x, p.x);
            EXPECT_EQ(viewer.y, p.y);
        }
        // Moves of N picture pixels, made of host pixels one at a time.
        for (const int n : {1, 5, -12}) {
            const int startX = viewer.x, startY = viewer.y;
            for (int step = 1; step <= std::abs(n) * scale; ++step) {
                const int signedStep = n < 0 ? -step : step;
                pointerTo(startX * scale + signedStep, startY * scale + signedStep);
                viewer.poll();
            }
            EXPECT_EQ(viewer.x, startX + n) << n;
            EXPECT_EQ(viewer.y, startY + n) << n;
        }
        // The viewer clamps its cursor into a box: the next motion brings it to the pointer.
        viewer.x = 100;
        viewer.y = 100;
        pointerTo(200 * scale, 150 * scale);
        viewer.poll();
        EXPECT_EQ(viewer.x, 200);
        EXPECT_EQ(viewer.y, 150);

        // Captured: raw motion, N picture pixels are N mickeys, a part of one waits for the rest.
        backend.captureMouse(true);
        for (int i = 0; i < 2 * scale - 1; ++i) rawMotion(1, -1);
        backend.pollInput(false);
        int16_t dx = 0, dy = 0;
        backend.takeMouseMotion(dx, dy);
        EXPECT_EQ(dx, 1);
        EXPECT_EQ(dy, -1);
        rawMotion(1 + 40 * scale, -1 - 7 * scale);
        backend.pollInput(false);
        backend.takeMouseMotion(dx, dy);
        EXPECT_EQ(dx, 41);
        EXPECT_EQ(dy, -8);
        backend.captureMouse(false);
        EXPECT_FALSE(SDL_GetRelativeMouseMode());
        // Released: the pointer is put on the cursor where the viewer left it, and the warp moves
        // nothing.
        viewer.x = 321;
        viewer.y = 123;
        viewer.poll();
        int hostX = 0, hostY = 0;
        SDL_GetMouseState(&hostX, &hostY);
        EXPECT_EQ(hostX / scale, 321);
        EXPECT_EQ(hostY / scale, 123);
        viewer.poll();
        EXPECT_EQ(viewer.x, 321);
        EXPECT_EQ(viewer.y, 123);
    }
}

// The picture fills the window at the largest whole scale, centred on black; a window smaller
// than the picture shows it shrunk. Pixel (x, y) of the picture is white, all else black.
TEST_F(SdlBackendTest, PictureIsScaledWholeAndCentred) {
    struct Case {
        int w, h;
        SDL_Rect picture;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},      {1280, 960, {0, 0, 1280, 960}}, {1500, 1000, {110, 20, 1280, 960}},
        {2000, 1440, {40, 0, 1920, 1440}}, {320, 400, {0, 80, 320, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SdlBackend backend;
        Machine machine(backend);
        backend.attach(machine.vga);
        machine.vga.biosSetMode(0x12);
        const int px = 203, py = 117;  // one white pixel: all four planes set
        machine.vga.writeMemory(uint16_t(py * 80 + px / 8), uint8_t(0x80 >> (px % 8)));
        resize(c.w, c.h);
        backend.verticalRetrace(machine.vga);
        SDL_Surface* surface = SDL_GetWindowSurface(theWindow());
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->w, c.w);
        const auto white = [&](int x, int y) {
            const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
            Uint32 value = 0;
            std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(value, surface->format, &r, &g, &b);
            return r > 200 && g > 200 && b > 200;
        };
        int whiteCount = 0, minX = c.w, minY = c.h, maxX = -1, maxY = -1;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (white(x, y)) {
                    ++whiteCount;
                    minX = std::min(minX, x), minY = std::min(minY, y);
                    maxX = std::max(maxX, x), maxY = std::max(maxY, y);
                }
        const SDL_Rect& r = c.picture;
        if (r.w >= 640) {
            const int scale = r.w / 640;
            EXPECT_EQ(whiteCount, scale * scale);
            EXPECT_EQ(minX, r.x + px * scale);
            EXPECT_EQ(minY, r.y + py * scale);
            EXPECT_EQ(maxX, minX + scale - 1);
            EXPECT_EQ(maxY, minY + scale - 1);
        } else {  // shrunk: the pixel may fall between samples; where it shows, it is in place
            EXPECT_LE(whiteCount, 1);
            if (whiteCount == 1) {
                EXPECT_EQ(minX, r.x + px * r.w / 640);
                EXPECT_EQ(minY, r.y + py * r.h / 480);
            }
        }
        // The pointer maps through the same rectangle: its picture pixel is where it shows (shrunk,
        // one host pixel covers more than one picture pixel).
        Viewer viewer{backend};
        pointerTo(r.x + (px * r.w + r.w / 2) / 640, r.y + (py * r.h + r.h / 2) / 480);
        viewer.poll();
        const int slack = r.w >= 640 ? 0 : 640 / r.w;
        EXPECT_NEAR(viewer.x, px, slack);
        EXPECT_NEAR(viewer.y, py, slack);
    }
}

TEST_F(SdlBackendTest, DroppedFilesWaitInOrderAndTheTitleNamesTheDrawing) {
    SdlBackend backend;
    EXPECT_FALSE(backend.droppedFileWaiting());
    EXPECT_FALSE(backend.takeDropNotice());
    for (const char* path : {"/home/u/plans/floor.dwg", "/tmp/b.dwg"}) {
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        e.drop.file = SDL_strdup(path);  // SDL's queue owns it; the back end frees it
        SDL_PushEvent(&e);
    }
    backend.pollInput(false);
    EXPECT_TRUE(backend.takeDropNotice());
    EXPECT_FALSE(backend.takeDropNotice());  // once per drop: a dialog's wait is not kept busy
    EXPECT_TRUE(backend.droppedFileWaiting());
    EXPECT_EQ(backend.takeDroppedFile().value_or(""), "/home/u/plans/floor.dwg");
    EXPECT_EQ(backend.takeDroppedFile().value_or(""), "/tmp/b.dwg");
    EXPECT_FALSE(backend.takeDroppedFile());
    EXPECT_FALSE(backend.droppedFileWaiting());

    backend.drawingShown("/home/u/plans/floor.dwg");
    EXPECT_STREQ(SDL_GetWindowTitle(theWindow()), "lum - floor.dwg");
    backend.drawingShown("lum.dwg");
    EXPECT_STREQ(SDL_GetWindowTitle(theWindow()), "lum - lum.dwg");
    backend.drawingShown("");
    EXPECT_STREQ(SDL_GetWindowTitle(theWindow()), "lum");
}

}  // namespace
}  // namespace lum::platform
