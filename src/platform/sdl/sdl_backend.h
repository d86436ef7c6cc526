// The back end of lum: an SDL window showing the emulated screen, fed by the real keyboard and
// mouse, named after the drawing shown, taking files dropped on it. SDL itself stays inside
// sdl_backend.cpp.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/stop_signals.h"

namespace lum::platform {

class SdlBackend : public Backend {
public:
    // Opens the window; FatalExit when there is no display to open it on.
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // The adapter whose picture the window shows between retraces.
    void attach(const Vga& vga);

    void pollInput(bool waiting) override;
    std::optional<KeyEvent> takeKey() override;
    std::optional<KeyEvent> peekKey() override;
    uint8_t shiftFlags() override;
    bool mousePresent() override { return true; }
    uint16_t mouseButtons() override;
    void takeMouseMotion(int16_t& dx, int16_t& dy) override;
    void viewerCursorAt(int16_t x, int16_t y) override;
    void captureMouse(bool captured) override;
    bool droppedFileWaiting() override;
    std::optional<std::string> takeDroppedFile() override;
    bool takeDropNotice() override;
    void drawingShown(std::string_view path) override;
    void verticalRetrace(const Vga& vga) override;
    uint32_t clockMs() override;
    bool quitRequested() override;

private:
    struct Window;
    std::unique_ptr<Window> window_;
    StopSignals stopSignals_;  // SDL is told to leave these signals to us
};

}  // namespace lum::platform
