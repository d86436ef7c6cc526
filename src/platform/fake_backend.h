// A back end for unit tests: input queued by the test, a virtual clock, counters of what the
// program asked for. Nothing is shown and nothing sleeps.
//
//   lum::platform::FakeBackend backend;
//   lum::platform::Machine machine(backend);
//   backend.pushKey(0x011B);            // Esc
//   backend.pushMotion(10, -4);         // mickeys
//   backend.setButtons(1);              // left button held from now on
//   ... run the code under test ...
//   EXPECT_EQ(backend.retraces(), 1u);
//
// Dropped files, the capture calls, the cursor told and the drawing named are kept for the test.
//
// When the program waits for input and nothing is queued, the back end reports a quit (the
// program then sees QuitRequest), so a test never hangs; set quitWhenIdle = false to let it
// spin instead (an onPoll hook can then feed input as time goes by).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"

namespace lum::platform {

class FakeBackend : public Backend {
public:
    // Input the test queues.
    void pushKey(uint16_t keyWord, uint8_t shiftFlags = 0) { keys_.push_back({keyWord, shiftFlags}); }
    void pushMotion(int16_t dx, int16_t dy) {
        motionX_ += dx;
        motionY_ += dy;
    }
    void setButtons(uint16_t buttons) { buttons_ = buttons; }
    void setShiftFlags(uint8_t flags) { shift_ = flags; }
    void setMousePresent(bool present) { mousePresent_ = present; }
    void requestQuit() { quit_ = true; }
    void advanceClock(uint32_t ms) { now_ms_ += ms; }
    // A file dropped on the window: it waits for the viewer, and the viewer's wait for input ends.
    void dropFile(std::string path) {
        droppedFiles_.push_back(std::move(path));
        dropNotice_ = true;
    }

    bool quitWhenIdle = true;
    uint32_t retraceStep_ms = 16;              // the clock advances this much per retrace wait
    uint32_t clockReadStep_ms = 1;             // ... and this much per clock read, so delay loops end
    std::function<void(FakeBackend&)> onPoll;  // called first in every poll

    // What the program did.
    uint32_t polls() const { return polls_; }
    uint32_t waitingPolls() const { return waitingPolls_; }
    uint32_t retraces() const { return retraces_; }
    size_t keysQueued() const { return keys_.size(); }
    const std::vector<uint8_t>& rasterFont() const { return font_; }
    const std::string& shownDrawing() const { return shownDrawing_; }
    const std::vector<bool>& captureCalls() const { return captureCalls_; }
    // The cursor as the viewer last told it.
    int16_t toldCursorX() const { return toldCursorX_; }
    int16_t toldCursorY() const { return toldCursorY_; }

    void pollInput(bool waiting) override;
    std::optional<KeyEvent> takeKey() override;
    std::optional<KeyEvent> peekKey() override;
    uint8_t shiftFlags() override { return shift_; }
    bool mousePresent() override { return mousePresent_; }
    uint16_t mouseButtons() override { return buttons_; }
    void takeMouseMotion(int16_t& dx, int16_t& dy) override;
    void viewerCursorAt(int16_t x, int16_t y) override {
        toldCursorX_ = x;
        toldCursorY_ = y;
    }
    void captureMouse(bool captured) override { captureCalls_.push_back(captured); }
    bool droppedFileWaiting() override { return !droppedFiles_.empty(); }
    std::optional<std::string> takeDroppedFile() override;
    bool takeDropNotice() override { return std::exchange(dropNotice_, false); }
    void drawingShown(std::string_view path) override { shownDrawing_ = path; }
    void verticalRetrace(const Vga& vga) override;
    uint32_t clockMs() override;
    bool quitRequested() override { return quit_; }
    void rasterFontLoaded(std::span<const uint8_t> glyphs) override { font_.assign(glyphs.begin(), glyphs.end()); }

private:
    std::deque<KeyEvent> keys_;
    int16_t motionX_ = 0, motionY_ = 0;
    uint16_t buttons_ = 0;
    uint8_t shift_ = 0;
    bool mousePresent_ = true;
    bool quit_ = false;
    uint32_t now_ms_ = 0;
    uint32_t polls_ = 0, waitingPolls_ = 0, retraces_ = 0;
    std::vector<uint8_t> font_;
    std::deque<std::string> droppedFiles_;
    bool dropNotice_ = false;
    std::string shownDrawing_;
    std::vector<bool> captureCalls_;
    int16_t toldCursorX_ = -1, toldCursorY_ = -1;
};

}  // namespace lum::platform
