#include "platform/mouse_driver.h"

#include "platform/backend.h"

namespace lum::platform {

void MouseDriver::poll(bool waiting) {
    backend_.pollInput(waiting);
    if (backend_.quitRequested()) throw QuitRequest{};
}

bool MouseDriver::reset(uint16_t& buttonCount) {
    const bool present = backend_.mousePresent();
    if (present) {
        int16_t dx = 0, dy = 0;
        backend_.takeMouseMotion(dx, dy);  // a reset clears the motion counters
    }
    poll(false);
    buttonCount = present ? 2 : 0;
    idle_ = false;
    return present;
}

uint16_t MouseDriver::buttons() {
    poll(false);
    return backend_.mousePresent() ? backend_.mouseButtons() & BUTTON_BOTH : 0;
}

void MouseDriver::readMotion(int16_t& dx, int16_t& dy) {
    poll(idle_);
    dx = 0;
    dy = 0;
    if (backend_.mousePresent()) backend_.takeMouseMotion(dx, dy);
    idle_ = dx == 0 && dy == 0;
}

}  // namespace lum::platform
