// The SDL window: presents the emulated screen, turns SDL key, text and mouse events into BIOS
// key words, the shift byte and mickeys, and keeps the files dropped on it.
//
// The picture is written into the window surface by the CPU (no GL driver is loaded), scaled by
// the largest whole factor the window allows and centred; the window may be resized. It is
// refreshed while the program polls, when the screen changed, at most about 60 times a second,
// and at every retrace wait, which is paced to 60 Hz. A poll that follows one that found nothing
// sleeps in SDL_WaitEventTimeout, so an idle viewer uses no CPU to speak of. Alt+Enter toggles
// full screen (the viewer gives Alt+Enter no meaning).
//
// The viewer's cursor is where the host pointer is: the pointer is hidden over the picture, and
// each host motion is reported as the mickeys that bring the cursor (as the viewer last told it)
// to the pointer's picture pixel. While the viewer captures the mouse (the dynamic view) the
// pointer is held by SDL's relative mode and its raw motion is reported, one mickey per picture
// pixel; after the release the pointer is put where the viewer then says its cursor is.
//
// Keys that type a character arrive as SDL_TEXTINPUT (so the user's keyboard layout decides
// what is typed) and are turned into the key word a US keyboard gives for that character; every
// other key (Esc, Enter, arrows, function keys, and letters with Ctrl or Alt) is taken from
// SDL_KEYDOWN.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key_words.h"
#include "platform/mouse_driver.h"
#include "platform/presenter.h"
#include "platform/vga.h"

namespace lum::platform {

namespace {

constexpr int MAX_SCALE = 3;
constexpr uint64_t REFRESH_PERIOD_US = 16'667;  // about 60 Hz
constexpr int IDLE_WAIT_MS = 10;
constexpr size_t KEY_BUFFER_KEYS = 15;  // as the BIOS buffer: more keys are dropped
constexpr size_t DROPPED_FILES_KEPT = 8;

uint8_t biosShiftByte(SDL_Keymod mod) {
    uint8_t flags = 0;
    if (mod & KMOD_RSHIFT) flags |= SHIFT_RIGHT;
    if (mod & KMOD_LSHIFT) flags |= SHIFT_LEFT;
    if (mod & KMOD_CTRL) flags |= SHIFT_CTRL;
    if (mod & KMOD_ALT) flags |= SHIFT_ALT;
    if (mod & KMOD_NUM) flags |= 0x20;
    if (mod & KMOD_CAPS) flags |= 0x40;
    return flags;
}

// Keys that never type a character.
std::optional<PcKey> namedKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE: return PcKey::Esc;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return PcKey::Enter;
        case SDLK_BACKSPACE: return PcKey::Backspace;
        case SDLK_TAB: return PcKey::Tab;
        case SDLK_UP: return PcKey::Up;
        case SDLK_DOWN: return PcKey::Down;
        case SDLK_LEFT: return PcKey::Left;
        case SDLK_RIGHT: return PcKey::Right;
        case SDLK_PAGEUP: return PcKey::PgUp;
        case SDLK_PAGEDOWN: return PcKey::PgDn;
        case SDLK_HOME: return PcKey::Home;
        case SDLK_END: return PcKey::End;
        case SDLK_INSERT: return PcKey::Ins;
        case SDLK_DELETE: return PcKey::Del;
        default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) return PcKey(int(PcKey::F1) + (key - SDLK_F1));
    return std::nullopt;
}

// Keys that type a character, as seen with Ctrl or Alt (which type nothing).
std::optional<PcKey> characterKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return PcKey(int(PcKey::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return PcKey(int(PcKey::Digit0) + (key - SDLK_0));
    if (key == SDLK_SPACE) return PcKey::Space;
    return std::nullopt;
}

// Where the 640x480 picture sits in a window of w x h pixels: scaled by the largest whole factor
// that fits and centred; a window smaller than the picture shows it shrunk to fit, same aspect.
SDL_Rect pictureRect(int w, int h) {
    const int frameW = int(FRAME_WIDTH_PX), frameH = int(FRAME_HEIGHT_PX);
    int pw = frameW, ph = frameH;
    if (const int scale = std::min(w / frameW, h / frameH); scale >= 1) {
        pw = frameW * scale;
        ph = frameH * scale;
    } else if (w * frameH <= h * frameW) {
        pw = std::max(1, w);
        ph = std::max(1, w * frameH / frameW);
    } else {
        pw = std::max(1, h * frameW / frameH);
        ph = std::max(1, h);
    }
    return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

// The last path component, for the window title.
std::string_view fileNameOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

struct SdlBackend::Window {
    SDL_Window* window = nullptr;
    const Vga* vga = nullptr;
    std::vector<uint8_t> rgb = std::vector<uint8_t>(FRAME_PIXELS * 3, 0);
    SDL_Surface* rgbFrame = nullptr;  // rgb as a surface
    SDL_Surface* frame = nullptr;     // the picture in the window surface's pixel format, unscaled
    uint64_t shownChange = ~uint64_t(0);
    bool exposed = true;
    uint64_t lastPresent_us = 0;
    uint64_t nextRetrace_us = 0;
    uint64_t start_us = 0;

    std::deque<KeyEvent> keys;
    SDL_Keycode typedByKeyEvent = 0;  // character key just taken from a key event (with Alt)
    uint16_t buttons = 0;
    uint16_t pressedSinceRead = 0;  // a click shorter than a poll still reads as pressed once

    // The pointer in picture pixels and the viewer's cursor (as last told, or as moved since by
    // the motion reported): the motion reported is their difference, once per host motion.
    int pointerX = INITIAL_CURSOR_X, pointerY = INITIAL_CURSOR_Y;
    bool pointerMoved = false;
    int cursorX = INITIAL_CURSOR_X, cursorY = INITIAL_CURSOR_Y;
    bool pointerShown = true;
    // While captured: raw motion, whole mickeys not yet taken and the rest in host pixels.
    bool captured = false;
    bool warpPending = false;
    int motionX = 0, motionY = 0;
    int remainderX = 0, remainderY = 0;

    std::deque<std::string> droppedFiles;
    bool dropNotice = false;
    bool quit = false;

    static uint64_t now_us() { return SDL_GetPerformanceCounter() * 1'000'000 / SDL_GetPerformanceFrequency(); }

    ~Window() {
        SDL_FreeSurface(frame);
        SDL_FreeSurface(rgbFrame);
        if (window) SDL_DestroyWindow(window);
    }

    void present(bool force) {
        if (!vga) return;
        const uint64_t now = now_us();
        const bool changed = vga->changeCount() != shownChange;
        if (!exposed && !changed) return;
        if (!force && !exposed && now - lastPresent_us < REFRESH_PERIOD_US) return;
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return;
        if (!frame || frame->format->format != surface->format->format) {
            SDL_FreeSurface(frame);
            frame = SDL_CreateRGBSurfaceWithFormat(0, int(FRAME_WIDTH_PX), int(FRAME_HEIGHT_PX),
                                                   surface->format->BitsPerPixel, surface->format->format);
            if (!frame) return;
            exposed = true;
        }
        if (changed || exposed) {
            presentRgb(*vga, rgb);
            SDL_BlitSurface(rgbFrame, nullptr, frame, nullptr);
            shownChange = vga->changeCount();
        }
        if (exposed) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_Rect target = pictureRect(surface->w, surface->h);
        SDL_BlitScaled(frame, nullptr, surface, &target);
        SDL_UpdateWindowSurface(window);
        exposed = false;
        lastPresent_us = now;
    }

    // The picture rectangle as the window is now (a resize takes effect at the next present).
    SDL_Rect currentPicture() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return pictureRect(w, h);
    }

    void pointerAt(int x, int y) {
        const SDL_Rect r = currentPicture();
        const int px = int((int64_t(x) - r.x) * int(FRAME_WIDTH_PX) / r.w);
        const int py = int((int64_t(y) - r.y) * int(FRAME_HEIGHT_PX) / r.h);
        pointerX = std::clamp(px, 0, int(FRAME_WIDTH_PX) - 1);
        pointerY = std::clamp(py, 0, int(FRAME_HEIGHT_PX) - 1);
        pointerMoved = true;
        // The system pointer is hidden over the picture, where the viewer draws its own cursor.
        const bool over = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        if (over == pointerShown) {
            SDL_ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
            pointerShown = !over;
        }
    }

    void capture(bool on) {
        if (on == captured) return;
        captured = on;
        motionX = motionY = remainderX = remainderY = 0;
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
        warpPending = !on;  // once the viewer tells where it left its cursor
    }

    // The pointer put on the viewer's cursor, so the two are one again after a capture.
    void warpToCursor() {
        warpPending = false;
        const SDL_Rect r = currentPicture();
        SDL_WarpMouseInWindow(window, r.x + (2 * cursorX + 1) * r.w / int(2 * FRAME_WIDTH_PX),
                              r.y + (2 * cursorY + 1) * r.h / int(2 * FRAME_HEIGHT_PX));
        SDL_PumpEvents();  // the warp's own motion event, dropped below
        SDL_FlushEvent(SDL_MOUSEMOTION);
        pointerX = cursorX;
        pointerY = cursorY;
        pointerMoved = false;
    }

    void pushKey(PcKey key, SDL_Keymod mod) {
        const uint8_t shift = biosShiftByte(mod);
        if (const auto word = biosKeyWord(key, shift)) push({*word, shift});
    }

    void push(const KeyEvent& key) {
        if (keys.size() < KEY_BUFFER_KEYS) keys.push_back(key);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
                else
                    exposed = true;
                break;
            case SDL_DROPFILE:
                if (e.drop.file) {
                    if (droppedFiles.size() < DROPPED_FILES_KEPT) droppedFiles.emplace_back(e.drop.file);
                    dropNotice = true;
                    SDL_free(e.drop.file);
                }
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode key = e.key.keysym.sym;
                const auto mod = SDL_Keymod(e.key.keysym.mod);
                if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
                    if (!e.key.repeat) {
                        const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                        exposed = true;
                    }
                    break;
                }
                typedByKeyEvent = 0;
                if (const auto named = namedKey(key)) {
                    pushKey(*named, mod);
                } else if (mod & (KMOD_CTRL | KMOD_ALT)) {
                    if (const auto typed = characterKey(key)) {
                        pushKey(*typed, mod);
                        typedByKeyEvent = key;
                    }
                }
                break;
            }
            case SDL_TEXTINPUT: {
                // Ctrl and left Alt type nothing: the key event gave the key word. Right Alt may be
                // AltGr, which types characters of its own (Ctrl+right Alt too, on some systems);
                // text that merely repeats the key already taken is dropped.
                const auto mod = SDL_GetModState();
                const bool altGr = mod & KMOD_RALT;
                if ((mod & KMOD_LALT) || ((mod & KMOD_CTRL) && !altGr)) break;
                for (const char* c = e.text.text; *c; ++c) {
                    if (static_cast<unsigned char>(*c) >= 0x80) continue;  // no such key on the PC
                    if (typedByKeyEvent &&
                        SDL_Keycode(std::tolower(static_cast<unsigned char>(*c))) == typedByKeyEvent) {
                        typedByKeyEvent = 0;
                        continue;
                    }
                    if (const auto key = keyForCharacter(*c)) push({key->keyWord, biosShiftByte(mod)});
                }
                break;
            }
            case SDL_MOUSEMOTION: {
                if (!captured) {
                    pointerAt(e.motion.x, e.motion.y);
                    break;
                }
                // One mickey per picture pixel, whatever the window's scale.
                const SDL_Rect r = currentPicture();
                remainderX += e.motion.xrel * int(FRAME_WIDTH_PX);
                remainderY += e.motion.yrel * int(FRAME_HEIGHT_PX);
                motionX += remainderX / r.w;
                motionY += remainderY / r.h;
                remainderX %= r.w;
                remainderY %= r.h;
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                uint16_t bit = 0;
                if (e.button.button == SDL_BUTTON_LEFT) bit = BUTTON_LEFT;
                else if (e.button.button == SDL_BUTTON_RIGHT)
                    bit = BUTTON_RIGHT;
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    buttons |= bit;
                    pressedSinceRead |= bit;
                } else {
                    buttons &= uint16_t(~bit);
                }
                break;
            }
            default: break;
        }
    }

    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }

    bool motionPending() const { return captured ? motionX != 0 || motionY != 0 : pointerMoved; }
};

SdlBackend::SdlBackend() : window_(std::make_unique<Window>()) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface is written by the CPU and sent as it is: no GL driver is loaded for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw FatalExit{1, std::string("lum: cannot open a window: ") + SDL_GetError()};
    Window& w = *window_;
    int scale = MAX_SCALE;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        while (scale > 1 && (int(FRAME_WIDTH_PX) * scale > usable.w || int(FRAME_HEIGHT_PX) * scale > usable.h))
            --scale;
    } else {
        scale = 1;
    }
    w.window = SDL_CreateWindow("lum", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(FRAME_WIDTH_PX) * scale,
                                int(FRAME_HEIGHT_PX) * scale, SDL_WINDOW_RESIZABLE);
    if (w.window)
        w.rgbFrame = SDL_CreateRGBSurfaceWithFormatFrom(w.rgb.data(), int(FRAME_WIDTH_PX), int(FRAME_HEIGHT_PX), 24,
                                                        int(FRAME_WIDTH_PX * 3), SDL_PIXELFORMAT_RGB24);
    if (!w.rgbFrame || !SDL_GetWindowSurface(w.window)) {
        const std::string error = SDL_GetError();
        window_.reset();
        SDL_Quit();
        throw FatalExit{1, "lum: cannot open a window: " + error};
    }
    SDL_SetWindowMinimumSize(w.window, int(FRAME_WIDTH_PX) / 4, int(FRAME_HEIGHT_PX) / 4);
    SDL_StartTextInput();
    w.start_us = Window::now_us();
    w.nextRetrace_us = w.start_us;
}

SdlBackend::~SdlBackend() {
    window_.reset();
    SDL_Quit();
}

void SdlBackend::attach(const Vga& vga) { window_->vga = &vga; }

void SdlBackend::pollInput(bool waiting) {
    Window& w = *window_;
    w.pump();
    if (waiting && w.keys.empty() && !w.motionPending() && !w.dropNotice && !quitRequested()) {
        w.present(false);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, IDLE_WAIT_MS)) {
            w.handle(e);
            w.pump();
        }
    }
    w.present(false);
}

std::optional<KeyEvent> SdlBackend::takeKey() {
    auto& keys = window_->keys;
    if (keys.empty()) return std::nullopt;
    const KeyEvent key = keys.front();
    keys.pop_front();
    return key;
}

std::optional<KeyEvent> SdlBackend::peekKey() {
    const auto& keys = window_->keys;
    if (keys.empty()) return std::nullopt;
    return keys.front();
}

uint8_t SdlBackend::shiftFlags() { return biosShiftByte(SDL_GetModState()); }

uint16_t SdlBackend::mouseButtons() {
    Window& w = *window_;
    const uint16_t buttons = w.buttons | w.pressedSinceRead;
    w.pressedSinceRead = 0;
    return buttons;
}

void SdlBackend::takeMouseMotion(int16_t& dx, int16_t& dy) {
    Window& w = *window_;
    int x = 0, y = 0;
    if (w.captured) {
        x = w.motionX;
        y = w.motionY;
        w.motionX = w.motionY = 0;
    } else if (w.pointerMoved) {
        x = w.pointerX - w.cursorX;
        y = w.pointerY - w.cursorY;
        w.pointerMoved = false;
    }
    dx = int16_t(std::clamp(x, -32768, 32767));
    dy = int16_t(std::clamp(y, -32768, 32767));
    // Where the viewer puts its cursor when it is not told: one pixel per mickey, within the picture.
    w.cursorX = std::clamp(w.cursorX + dx, 0, int(CURSOR_X_MAX));
    w.cursorY = std::clamp(w.cursorY + dy, 0, int(CURSOR_Y_MAX));
}

void SdlBackend::viewerCursorAt(int16_t x, int16_t y) {
    Window& w = *window_;
    w.cursorX = x;
    w.cursorY = y;
    if (w.warpPending) w.warpToCursor();
}

void SdlBackend::captureMouse(bool captured) { window_->capture(captured); }

bool SdlBackend::droppedFileWaiting() { return !window_->droppedFiles.empty(); }

std::optional<std::string> SdlBackend::takeDroppedFile() {
    auto& files = window_->droppedFiles;
    if (files.empty()) return std::nullopt;
    std::string path = std::move(files.front());
    files.pop_front();
    return path;
}

bool SdlBackend::takeDropNotice() { return std::exchange(window_->dropNotice, false); }

void SdlBackend::drawingShown(std::string_view path) {
    const std::string title = path.empty() ? std::string("lum") : "lum - " + std::string(fileNameOf(path));
    SDL_SetWindowTitle(window_->window, title.c_str());
}

void SdlBackend::verticalRetrace(const Vga& vga) {
    Window& w = *window_;
    if (!w.vga) w.vga = &vga;
    w.pump();
    uint64_t now = Window::now_us();
    if (now < w.nextRetrace_us) {
        SDL_Delay(uint32_t((w.nextRetrace_us - now) / 1000));
        now = Window::now_us();
    }
    // Fell far behind (a long redraw): start the beat afresh instead of rushing to catch up.
    w.nextRetrace_us = now > w.nextRetrace_us + 4 * REFRESH_PERIOD_US ? now + REFRESH_PERIOD_US
                                                                      : w.nextRetrace_us + REFRESH_PERIOD_US;
    w.present(true);
}

uint32_t SdlBackend::clockMs() { return uint32_t((Window::now_us() - window_->start_us) / 1000); }

bool SdlBackend::quitRequested() { return window_->quit || stopSignals_.requested(); }

}  // namespace lum::platform
