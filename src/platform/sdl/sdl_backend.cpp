// The SDL window: presents the emulated screen at an integer scale, turns SDL key, text and
// mouse events into BIOS key words, the shift byte and mickeys.
//
// Keys that type a character arrive as SDL_TEXTINPUT (so the user's keyboard layout decides
// what is typed) and are turned into the key word a US keyboard gives for that character; every
// other key (Esc, Enter, arrows, function keys, and letters with Ctrl or Alt) is taken from
// SDL_KEYDOWN. The picture is refreshed while the program polls, when the screen changed, at
// most about 60 times a second, and at every retrace wait, which is paced to 60 Hz. A poll that
// follows one that found nothing sleeps in SDL_WaitEventTimeout, so an idle viewer uses no CPU
// to speak of. Alt+Enter toggles full screen (the viewer gives Alt+Enter no meaning).
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <string>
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

}  // namespace

struct SdlBackend::Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    const Vga* vga = nullptr;
    std::vector<uint8_t> rgb = std::vector<uint8_t>(FRAME_PIXELS * 3, 0);
    uint64_t shownChange = ~uint64_t(0);
    bool exposed = true;
    uint64_t lastPresent_us = 0;
    uint64_t nextRetrace_us = 0;
    uint64_t start_us = 0;

    std::deque<KeyEvent> keys;
    SDL_Keycode typedByKeyEvent = 0;  // character key just taken from a key event (with Alt)
    uint16_t buttons = 0;
    uint16_t pressedSinceRead = 0;       // a click shorter than a poll still reads as pressed once
    int motionX = 0, motionY = 0;        // whole mickeys not yet taken
    int remainderX = 0, remainderY = 0;  // host pixels short of a mickey
    bool quit = false;

    static uint64_t now_us() { return SDL_GetPerformanceCounter() * 1'000'000 / SDL_GetPerformanceFrequency(); }

    // Window units per picture pixel (motion events count window units).
    int scale() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return std::max(1, std::min(w / int(FRAME_WIDTH_PX), h / int(FRAME_HEIGHT_PX)));
    }

    void present(bool force) {
        if (!vga) return;
        const uint64_t now = now_us();
        const bool changed = vga->changeCount() != shownChange;
        if (!exposed && !changed) return;
        if (!force && !exposed && now - lastPresent_us < REFRESH_PERIOD_US) return;
        if (changed || exposed) {
            presentRgb(*vga, rgb);
            SDL_UpdateTexture(texture, nullptr, rgb.data(), int(FRAME_WIDTH_PX * 3));
            shownChange = vga->changeCount();
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        exposed = false;
        lastPresent_us = now;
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
                // One mickey per pixel of the 640x480 picture, whatever the window's scale.
                const int s = scale();
                remainderX += e.motion.xrel;
                remainderY += e.motion.yrel;
                motionX += remainderX / s;
                motionY += remainderY / s;
                remainderX %= s;
                remainderY %= s;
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
};

SdlBackend::SdlBackend() : window_(std::make_unique<Window>()) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
                                int(FRAME_HEIGHT_PX) * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w.window) w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (w.renderer) {
        SDL_RenderSetLogicalSize(w.renderer, int(FRAME_WIDTH_PX), int(FRAME_HEIGHT_PX));
        SDL_RenderSetIntegerScale(w.renderer, SDL_TRUE);
        w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                      int(FRAME_WIDTH_PX), int(FRAME_HEIGHT_PX));
    }
    if (!w.texture) {
        const std::string error = SDL_GetError();
        if (w.renderer) SDL_DestroyRenderer(w.renderer);
        if (w.window) SDL_DestroyWindow(w.window);
        SDL_Quit();
        throw FatalExit{1, "lum: cannot open a window: " + error};
    }
    SDL_SetWindowMinimumSize(w.window, int(FRAME_WIDTH_PX), int(FRAME_HEIGHT_PX));
    // The viewer draws a cursor of its own: hide the system pointer and take raw motion.
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    w.start_us = Window::now_us();
    w.nextRetrace_us = w.start_us;
}

SdlBackend::~SdlBackend() {
    Window& w = *window_;
    SDL_DestroyTexture(w.texture);
    SDL_DestroyRenderer(w.renderer);
    SDL_DestroyWindow(w.window);
    SDL_Quit();
}

void SdlBackend::attach(const Vga& vga) { window_->vga = &vga; }

void SdlBackend::pollInput(bool waiting) {
    Window& w = *window_;
    w.pump();
    if (waiting && w.keys.empty() && w.motionX == 0 && w.motionY == 0 && !quitRequested()) {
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
    dx = int16_t(std::clamp(w.motionX, -32768, 32767));
    dy = int16_t(std::clamp(w.motionY, -32768, 32767));
    w.motionX = w.motionY = 0;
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
