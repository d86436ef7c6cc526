// The SDL window back end on SDL's dummy video driver (no display needed): events pushed into
// SDL's queue come out as BIOS key words, shift bytes, mickeys and a quit.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/key_words.h"
#include "platform/machine.h"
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
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 7;
    e.motion.yrel = -3;
    SDL_PushEvent(&e);
    SDL_PushEvent(&e);
    e = {};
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

}  // namespace
}  // namespace lum::platform
