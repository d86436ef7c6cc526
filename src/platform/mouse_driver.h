// Mouse driver (INT 33h): reset and presence, button bits, motion counters in mickeys.
#pragma once

#include <cstdint>

namespace lum::platform {

class Backend;

// Button bits of function 3, as every back end reports them and every input loop tests them.
enum MouseButton : uint16_t {
    BUTTON_LEFT = 0x01,
    BUTTON_RIGHT = 0x02,
    BUTTON_BOTH = BUTTON_LEFT | BUTTON_RIGHT,
};

// The viewer's cursor in drawing-area pixels: where it starts and the largest x and y it reaches.
// The screen's mouse poll moves it in this range; the input script's tracker follows it there.
inline constexpr int16_t INITIAL_CURSOR_X = 50;
inline constexpr int16_t INITIAL_CURSOR_Y = 50;
inline constexpr int16_t CURSOR_X_MAX = 638;
inline constexpr int16_t CURSOR_Y_MAX = 467;

class MouseDriver {
public:
    explicit MouseDriver(Backend& backend) : backend_(backend) {}

    // Function 0: true when a mouse is installed; buttonCount receives the number of buttons.
    bool reset(uint16_t& buttonCount);
    // Function 3: the MouseButton bits held.
    uint16_t buttons();
    // Function 0Bh: mickeys moved since the last call.
    void readMotion(int16_t& dx, int16_t& dy);

private:
    Backend& backend_;
    bool idle_ = false;  // the previous motion read found none: the back end may sleep

    void poll(bool waiting);
};

}  // namespace lum::platform
