#include "platform/fake_backend.h"

namespace lum::platform {

void FakeBackend::pollInput(bool waiting) {
    ++polls_;
    if (onPoll) onPoll(*this);
    if (!waiting) return;
    ++waitingPolls_;
    if (quitWhenIdle && keys_.empty() && motionX_ == 0 && motionY_ == 0) quit_ = true;
}

std::optional<KeyEvent> FakeBackend::takeKey() {
    if (keys_.empty()) return std::nullopt;
    KeyEvent key = keys_.front();
    keys_.pop_front();
    return key;
}

std::optional<KeyEvent> FakeBackend::peekKey() {
    if (keys_.empty()) return std::nullopt;
    return keys_.front();
}

void FakeBackend::takeMouseMotion(int16_t& dx, int16_t& dy) {
    dx = motionX_;
    dy = motionY_;
    motionX_ = motionY_ = 0;
}

std::optional<std::string> FakeBackend::takeDroppedFile() {
    if (droppedFiles_.empty()) return std::nullopt;
    std::string path = std::move(droppedFiles_.front());
    droppedFiles_.pop_front();
    return path;
}

void FakeBackend::verticalRetrace(const Vga&) {
    ++retraces_;
    now_ms_ += retraceStep_ms;
}

uint32_t FakeBackend::clockMs() {
    const uint32_t now = now_ms_;
    now_ms_ += clockReadStep_ms;
    return now;
}

}  // namespace lum::platform
