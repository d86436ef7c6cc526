#include "platform/script/script_backend.h"

#include <algorithm>
#include <ostream>

#include "platform/presenter.h"
#include "platform/screen_text.h"
#include "platform/script/png_writer.h"

namespace lum::platform {

namespace {
constexpr uint32_t RETRACE_STEP_MS = 16;
constexpr uint32_t CLOCK_READ_STEP_MS = 1;
}  // namespace

ScriptBackend::ScriptBackend(std::vector<ScriptEvent> events, ScriptOptions options, std::ostream& out,
                             std::ostream& err)
    : events_(std::move(events)), options_(std::move(options)), out_(out), err_(err) {
    watchdog_ = std::make_unique<Watchdog>(options_.watchdogSilence_ms, options_.watchdogTotal_ms,
                                           options_.watchdogExpiry);
    watchdog_->alive();
}

ScriptBackend::~ScriptBackend() = default;

// Everything happens at polls where the program waits for input: a program at work (polling
// once to see whether something came) is left alone until it looks again.
void ScriptBackend::pollInput(bool waiting) {
    watchdog_->alive();
    if (stopSignals_.requested()) {
        quit_ = true;  // ended from outside: the lines still to come are not missed
        return;
    }
    if (!waiting) return;
    if (stepPending() && options_.dropAfterPolls && ++pendingWaits_ >= options_.dropAfterPolls) dropPending();
    const bool nothingPending = keys_.empty() && motionX_ == 0 && motionY_ == 0;
    if (nothingPending) {
        keepWaitFrame();
        performOutputs();
        now_ms_ = std::max(now_ms_, holdUntil_ms_);
    }
    advance();
    const bool scriptDone = next_ == events_.size() && steps_.empty() && outputs_.empty();
    if (nothingPending && scriptDone && keys_.empty() && motionX_ == 0 && motionY_ == 0 && buttonsSeen_ &&
        !motionReadDue_ && now_ms_ >= holdUntil_ms_)
        runOut();
}

void ScriptBackend::advance() {
    for (;;) {
        if (!outputs_.empty() || now_ms_ < holdUntil_ms_) return;
        if (stepPending()) return;
        if (!steps_.empty()) {
            const Step step = steps_.front();
            steps_.pop_front();
            pendingWaits_ = 0;
            apply(step);
            return;  // one step per poll
        }
        if (next_ == events_.size()) return;
        expand(events_[next_++]);
    }
}

bool ScriptBackend::stepPending() const {
    return !keys_.empty() || motionX_ != 0 || motionY_ != 0 || !buttonsSeen_ || motionReadDue_;
}

// The program waits for something other than what it was handed (keys while a motion is
// pending, say): forget the step so that the script goes on. A dropped button change stays the
// mouse's state; a dropped motion does not move the tracked cursor.
void ScriptBackend::dropPending() {
    keys_.clear();
    motionX_ = motionY_ = 0;
    buttonsSeen_ = true;
    motionReadDue_ = false;
    pendingWaits_ = 0;
    ++dropped_;
}

void ScriptBackend::expand(const ScriptEvent& event) {
    using Kind = ScriptEvent::Kind;
    auto pressKey = [this](const KeyEvent& key) {
        if (key.shiftFlags) steps_.push_back({Step::Kind::Shift, KeyEvent{0, key.shiftFlags}});
        steps_.push_back({Step::Kind::Key, key});
        if (key.shiftFlags) steps_.push_back({Step::Kind::Shift, KeyEvent{0, 0}});
    };
    switch (event.kind) {
        case Kind::Key: pressKey(event.key); break;
        case Kind::Type:
            for (const KeyEvent& key : event.keys) pressKey(key);
            break;
        case Kind::Move: steps_.push_back({Step::Kind::MoveTo, {}, event.x, event.y}); break;
        case Kind::Motion: steps_.push_back({Step::Kind::Motion, {}, event.x, event.y}); break;
        case Kind::Press: steps_.push_back({Step::Kind::Buttons, {}, 0, 0, event.buttons}); break;
        case Kind::Release: steps_.push_back({Step::Kind::Buttons, {}, 0, 0, 0}); break;
        case Kind::Click:
            steps_.push_back({Step::Kind::Buttons, {}, 0, 0, event.buttons});
            steps_.push_back({Step::Kind::Buttons, {}, 0, 0, 0});
            break;
        case Kind::Wait: holdUntil_ms_ = now_ms_ + event.ms; break;
        case Kind::Snap:
        case Kind::Row: outputs_.push_back({&event}); break;
    }
}

void ScriptBackend::apply(const Step& step) {
    switch (step.kind) {
        case Step::Kind::Shift: heldShift_ = step.key.shiftFlags; return;
        case Step::Kind::Key: keys_.push_back(step.key); return;
        default: break;
    }
    if (!options_.mousePresent) return;  // nobody reads a mouse that is not there
    switch (step.kind) {
        case Step::Kind::MoveTo:
            motionX_ = step.x - cursorX_;
            motionY_ = step.y - cursorY_;
            break;
        case Step::Kind::Motion:
            motionX_ = step.x;
            motionY_ = step.y;
            break;
        case Step::Kind::Buttons:
            buttons_ = step.buttons;
            buttonsSeen_ = false;
            break;
        default: break;
    }
}

std::optional<KeyEvent> ScriptBackend::takeKey() {
    if (keys_.empty()) return std::nullopt;
    const KeyEvent key = keys_.front();
    keys_.pop_front();
    return key;
}

std::optional<KeyEvent> ScriptBackend::peekKey() {
    if (keys_.empty()) return std::nullopt;
    return keys_.front();
}

uint16_t ScriptBackend::mouseButtons() {
    if (!buttonsSeen_) motionReadDue_ = true;
    buttonsSeen_ = true;
    buttonsReported_ = buttons_;
    return buttons_;
}

void ScriptBackend::takeMouseMotion(int16_t& dx, int16_t& dy) {
    dx = int16_t(std::clamp(motionX_, -32768, 32767));
    dy = int16_t(std::clamp(motionY_, -32768, 32767));
    motionX_ = motionY_ = 0;
    motionReadDue_ = false;
    if (buttonsReported_ == 0) {  // the viewer moves its cursor only while no button is held
        // Its 16-bit arithmetic: x above CURSOR_X_MAX as an unsigned word is an overflow to the right
        // below 0xC000 and a negative value from there on; y is clamped as a signed word.
        const uint16_t x = uint16_t(cursorX_ + dx);
        cursorX_ = x <= CURSOR_X_MAX ? x : x < 0xC000 ? CURSOR_X_MAX : 0;
        const int16_t y = int16_t(uint16_t(cursorY_ + dy));
        cursorY_ = std::clamp<int>(y, 0, CURSOR_Y_MAX);
    }
}

void ScriptBackend::verticalRetrace(const Vga& vga) {
    if (!vga_) vga_ = &vga;
    watchdog_->alive();
    now_ms_ += RETRACE_STEP_MS;
}

uint32_t ScriptBackend::clockMs() {
    watchdog_->alive();
    const uint32_t now = now_ms_;
    now_ms_ += CLOCK_READ_STEP_MS;
    return now;
}

void ScriptBackend::performOutputs() {
    while (!outputs_.empty()) {
        const ScriptEvent& event = *outputs_.front().event;
        outputs_.pop_front();
        if (event.kind == ScriptEvent::Kind::Snap) snap(event.path, event.line);
        else
            printRow(event.row);
    }
}

void ScriptBackend::keepWaitFrame() {
    if (options_.snapOnExit.empty() || !vga_ || vga_->changeCount() == lastWaitChange_) return;
    presentPalette(*vga_, lastWaitFrame_);
    lastWaitChange_ = vga_->changeCount();
}

void ScriptBackend::snap(const std::string& path, int line) {
    const FramePalette palette = vga_ ? framePalette(*vga_) : blackPalette();
    const bool written = writePalettePng(path,
                                         {FRAME_WIDTH_PX, FRAME_HEIGHT_PX, palette.bitsPerPixel, {}, palette.colours},
                                         [&](uint32_t y, uint8_t* row) { presentPaletteRow(vga_, palette, y, row); });
    if (!written) reportUnwritten(path, line);
}

void ScriptBackend::writePicture(const PaletteFrame& frame, const std::string& path, int line) {
    const FramePalette& palette = frame.palette;
    if (!writePalettePng(path, {FRAME_WIDTH_PX, FRAME_HEIGHT_PX, palette.bitsPerPixel, frame.rows, palette.colours}))
        reportUnwritten(path, line);
}

void ScriptBackend::reportUnwritten(const std::string& path, int line) {
    err_ << "lum-script: cannot write the picture " << path;
    if (line > 0) err_ << " (script line " << line << ")";
    err_ << '\n';
    failed_ = true;
}

void ScriptBackend::printRow(int row) {
    std::vector<uint8_t> frame(FRAME_PIXELS, 0);
    if (vga_) presentIndexes(*vga_, frame);
    std::string text = decodeTextRow(frame, font_, row);
    if (text.empty()) text.assign(TEXT_COLUMNS, '?');  // no raster font loaded yet
    out_ << text << '\n';
    out_.flush();
    // Nobody reads the rows any more (EPIPE): the run ends as on a closed window.
    if (!out_) quit_ = true;
}

void ScriptBackend::runOut() {
    if (!options_.snapOnExit.empty() && !exitSnapTaken_) {
        snap(options_.snapOnExit, 0);
        exitSnapTaken_ = true;
    }
    quit_ = true;
}

void ScriptBackend::finish() {
    if (!options_.snapOnExit.empty() && !exitSnapTaken_) {
        if (lastWaitFrame_.rows.empty()) snap(options_.snapOnExit, 0);
        else
            writePicture(lastWaitFrame_, options_.snapOnExit, 0);
        exitSnapTaken_ = true;
    }
    const ScriptEvent* first = !outputs_.empty()        ? outputs_.front().event
                               : next_ < events_.size() ? &events_[next_]
                                                        : nullptr;
    if (first && !quit_) err_ << "lum-script: the program ended before script line " << first->line << " was done\n";
}

}  // namespace lum::platform
