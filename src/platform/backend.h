// What a front end (SDL window, input script, or a test) provides to the emulated PC.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lum::platform {

class Vga;

// Thrown by the input services (keyboard, mouse, retrace wait) once the back end reports that
// the user closed the window or the script ran out. The shell catches it at the top and ends the
// run exactly as its exit command does, from whatever screen or dialog was open.
struct QuitRequest {};

// Thrown where the viewer must end at once with a console line and an exit status (a missing
// resource file, no mouse, no room for the loader's buffers). main() prints message on its own
// line and returns status.
struct FatalExit {
    int status = 1;
    std::string message;
};

// One key press as the BIOS keyboard buffer holds it, with the shift-state byte that was in
// effect while the key went down.
struct KeyEvent {
    uint16_t keyWord = 0;    // ASCII in the low byte, scan code (set 1) in the high byte
    uint8_t shiftFlags = 0;  // BIOS shift byte: bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt
};

class Backend {
public:
    virtual ~Backend() = default;

    // Called whenever the program polls for input (keyboard, mouse). Moves pending host events
    // into the devices' queues. `waiting` is true when the previous poll found nothing, so the
    // back end may present the picture and sleep briefly instead of spinning.
    virtual void pollInput(bool waiting) = 0;

    // Next pending key press, if any (consumed).
    virtual std::optional<KeyEvent> takeKey() = 0;
    virtual std::optional<KeyEvent> peekKey() = 0;
    // Shift byte as it is now.
    virtual uint8_t shiftFlags() = 0;

    // Mouse: presence, buttons (MouseButton bits), mickeys since the last call.
    virtual bool mousePresent() = 0;
    virtual uint16_t mouseButtons() = 0;
    virtual void takeMouseMotion(int16_t& dx, int16_t& dy) = 0;

    // Where the viewer's cursor is now (drawing-area pixels), told before each motion read. A back
    // end with an absolute pointer reports the motion that brings the cursor to the pointer.
    virtual void viewerCursorAt(int16_t x, int16_t y) {
        (void)x;
        (void)y;
    }
    // True while the viewer needs motion without bounds (the dynamic view): a window then captures
    // the pointer and reports its raw motion, and releases it on false.
    virtual void captureMouse(bool captured) { (void)captured; }

    // Files dropped on the window, oldest first: whether one waits, the next one (consumed), and
    // true once per drop, so that a wait for input ends and the main screen can open it.
    virtual bool droppedFileWaiting() { return false; }
    virtual std::optional<std::string> takeDroppedFile() { return std::nullopt; }
    virtual bool takeDropNotice() { return false; }
    // The drawing now shown (its host path), or empty when none is: a window names it in its title.
    virtual void drawingShown(std::string_view path) { (void)path; }

    // The program waits for the vertical retrace: present the picture, pace to about 60 Hz.
    virtual void verticalRetrace(const Vga& vga) = 0;

    // Milliseconds since the run began (a virtual clock in the script back end).
    virtual uint32_t clockMs() = 0;

    // True once the user closed the window or the script ran out: the viewer then ends the way
    // its exit command does.
    virtual bool quitRequested() = 0;

    // The raster font the interface now draws with: 224 glyphs of 12 bytes (one byte per pixel
    // row, bit 7 leftmost; glyph 0 serves codes 0-32, glyph g code g + 32). The script back end
    // decodes screen text with it; others may ignore it.
    virtual void rasterFontLoaded(std::span<const uint8_t> glyphs) { (void)glyphs; }
};

}  // namespace lum::platform
