// The back end of lum-script: input from a script, a virtual clock, pictures and text rows of
// the screen on request.
//
// Events are handed to the program one at a time when it waits for input (a poll that follows
// one that found nothing): the next one only once the program has taken the previous one (the
// key read, the motion read, the button change seen and the motion read after it, as a mouse
// poll reads both), and at most one per poll. A key with Shift, Ctrl or Alt holds that shift state from one poll
// before the key until the poll after it was read. `snap` and `row` wait for the program to
// wait for input (a poll that finds nothing pending) and hold the events behind them until then;
// `wait` holds them until the virtual clock has moved on that far, which an idle program's poll
// does at once. The clock advances 16 ms per retrace wait and 1 ms per clock read, so delay
// loops end and every run is the same. When the script is used up and the program waits again,
// the run ends as if the window had been closed; so does a row that cannot be written (its
// reader has gone).
//
// The back end tracks where the viewer's cursor is from the mickeys it delivered (starting at
// INITIAL_CURSOR_X/Y, moving only while no button is held, clamped to 0-CURSOR_X_MAX and
// 0-CURSOR_Y_MAX), so that `move X Y` can deliver the one motion that brings the cursor there.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/mouse_driver.h"
#include "platform/presenter.h"
#include "platform/script/script_parser.h"
#include "platform/script/watchdog.h"
#include "platform/stop_signals.h"

namespace lum::platform {

struct ScriptOptions {
    bool mousePresent = true;
    // Picture taken when the script runs out; when the program ends first, the screen as it was
    // when the program last waited for input (its exit has left graphics mode by then).
    std::string snapOnExit;
    uint32_t watchdogSilence_ms = 10'000;  // no poll for this long ends the run (0: never)
    uint32_t watchdogTotal_ms = 120'000;   // the whole run may take this long (0: no limit)
    Watchdog::Expiry watchdogExpiry;       // empty: print the reason and end the process
    uint32_t dropAfterPolls = 0;           // an event not taken in this many waits is dropped (0: never)
};

class ScriptBackend : public Backend {
public:
    // Rows go to out, complaints (pictures that cannot be written, lines never reached) to err.
    ScriptBackend(std::vector<ScriptEvent> events, ScriptOptions options, std::ostream& out, std::ostream& err);
    ~ScriptBackend() override;

    // The adapter whose picture `snap` and `row` read.
    void attach(const Vga& vga) { vga_ = &vga; }
    // The run is over: takes the exit picture if none was taken and reports script lines that
    // were never reached.
    void finish();
    // A picture could not be written.
    bool failed() const { return failed_; }
    // Events dropped because the program did not take them (see ScriptOptions::dropAfterPolls).
    uint32_t droppedEvents() const { return dropped_; }
    // Where the back end believes the viewer's cursor is.
    int cursorX() const { return cursorX_; }
    int cursorY() const { return cursorY_; }

    void pollInput(bool waiting) override;
    std::optional<KeyEvent> takeKey() override;
    std::optional<KeyEvent> peekKey() override;
    uint8_t shiftFlags() override { return heldShift_; }
    bool mousePresent() override { return options_.mousePresent; }
    uint16_t mouseButtons() override;
    void takeMouseMotion(int16_t& dx, int16_t& dy) override;
    void verticalRetrace(const Vga& vga) override;
    uint32_t clockMs() override;
    bool quitRequested() override { return quit_ || stopSignals_.requested(); }
    void rasterFontLoaded(std::span<const uint8_t> glyphs) override { font_.assign(glyphs.begin(), glyphs.end()); }

private:
    // What one script event turns into, delivered one per poll.
    struct Step {
        enum class Kind : uint8_t { Shift, Key, MoveTo, Motion, Buttons } kind = Kind::Key;
        KeyEvent key;
        int x = 0, y = 0;
        uint16_t buttons = 0;
    };
    struct Output {
        const ScriptEvent* event = nullptr;  // Snap or Row
    };

    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    ScriptOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    const Vga* vga_ = nullptr;
    std::unique_ptr<Watchdog> watchdog_;
    StopSignals stopSignals_;

    std::deque<Step> steps_;
    std::deque<Output> outputs_;
    std::deque<KeyEvent> keys_;
    uint8_t heldShift_ = 0;
    int32_t motionX_ = 0, motionY_ = 0;
    uint16_t buttons_ = 0;
    uint16_t buttonsReported_ = 0;
    bool buttonsSeen_ = true;
    bool motionReadDue_ = false;  // a button change was seen; the motion read that follows it is not
    int cursorX_ = INITIAL_CURSOR_X, cursorY_ = INITIAL_CURSOR_Y;
    uint32_t now_ms_ = 0;
    uint32_t holdUntil_ms_ = 0;
    uint32_t pendingWaits_ = 0;  // waits of the program since the pending step was handed over
    uint32_t dropped_ = 0;
    bool quit_ = false;
    bool failed_ = false;
    bool exitSnapTaken_ = false;
    PaletteFrame lastWaitFrame_;  // the screen at the last wait, kept for snapOnExit
    uint64_t lastWaitChange_ = ~uint64_t(0);
    std::vector<uint8_t> font_;

    void advance();
    bool stepPending() const;
    void dropPending();
    void expand(const ScriptEvent& event);
    void apply(const Step& step);
    void performOutputs();
    void snap(const std::string& path, int line);
    void writePicture(const PaletteFrame& frame, const std::string& path, int line);
    void reportUnwritten(const std::string& path, int line);
    void keepWaitFrame();
    void printRow(int row);
    void runOut();
};

}  // namespace lum::platform
