/*
 * Runs an interactive loop that draws a frame, shows it, waits for one input event and turns that
 * event into a change of scale, target or angles for the next frame. The caption goes in between
 * drawing and showing, so it appears together with its picture. It reflects the buttons and
 * panMode left by the previous event.
 */
#include "screen/input.h"
#include "screen/text.h"
#include "shell/navigation/animation_frames.h"
#include "shell/navigation/navigation.h"

namespace lum::shell {
namespace {

constexpr int16_t STATUS_ROW = 430;
constexpr uint16_t STATUS_COLOURS = screen::colourWord(screen::ScreenColour::Red, screen::ScreenColour::LightGrey);
constexpr std::string_view FIRST_FRAME_HINT = " Press and Hold Left Mouse Button to Zoom IN or OUT ";
constexpr int16_t HINT_X = 64;
constexpr int16_t ZOOM_X = 560, PAN_X = 568, SPIN_X = 560;

// The dynamic view reads motion without bounds: the window holds the pointer while it runs.
class MouseCapture {
public:
    explicit MouseCapture(platform::Backend& backend) : backend_(backend) { backend_.captureMouse(true); }
    ~MouseCapture() { backend_.captureMouse(false); }
    // A copy would release the pointer when destroyed, while the first object still needs it held.
    MouseCapture(const MouseCapture&) = delete;
    MouseCapture& operator=(const MouseCapture&) = delete;

private:
    platform::Backend& backend_;
};

}  // namespace

// One branch runs per event, so a toggle moves nothing and a zoom leaves the angles alone. For
// zoom, motionY 5 gives my = 40 and divides the scale by 1 + 0.003 * 40 = 1.12; motionY -5
// multiplies it by 1.12, so equal opposite motions cancel out apart from rounding.
void applyMotion(DrawingView& view, uint8_t keyScan, uint8_t buttons, int16_t motionX, int16_t motionY) {
    const int mx = motionX * MOTION_GAIN;
    const int my = motionY * MOTION_GAIN;
    // Both buttons must be tested before the left-button bit, or pressing both would zoom instead
    // of toggling.
    if (keyScan == uint8_t(platform::ScanCode::Space) || buttons == platform::BUTTON_BOTH) {
        view.panMode = uint8_t(1 - view.panMode);
    } else if (buttons & platform::BUTTON_LEFT) {
        // Down zooms out, up zooms in.
        if (my > 0) view.scale = float(view.scale / (1.0 + double(MOTION_RATE) * my));
        if (my < 0) view.scale = float(view.scale * (1.0 - double(MOTION_RATE) * my));
    } else if (view.panMode == 1) {
        panByPixels(view, int16_t(mx), int16_t(my));
    } else {
        view.azimuthAngle = float(view.azimuthAngle + mx * double(MOTION_RATE));
        // Elevation is kept from 0 to just under a quarter turn, and a view that is not 3D keeps
        // the elevation it had.
        if (view.is3D == 1) {
            view.elevationAngle = float(view.elevationAngle + my * double(MOTION_RATE));
            if (double(view.elevationAngle) > 1.57) view.elevationAngle = ELEVATION_MAX;
            if (view.elevationAngle < 0) view.elevationAngle = 0;
        }
    }
}

void dynamicView(Navigation& nav) {
    screen::Screen& screen = nav.screen;
    // Declared before the loop so that every way out releases the pointer, after leaveAnimation
    // has run.
    const MouseCapture capture(screen.machine.backend);
    screen::InputState& in = screen.input;
    AnimationScreen anim = enterAnimation(nav);
    bool firstFrame = true;
    for (;;) {
        drawAnimationFrame(nav, anim);
        if (firstFrame) {
            screen::drawTextAt(screen, HINT_X, STATUS_ROW, FIRST_FRAME_HINT, STATUS_COLOURS);
            firstFrame = false;
        } else if (in.buttons == platform::BUTTON_LEFT) {
            screen::drawTextAt(screen, ZOOM_X, STATUS_ROW, "zoom", STATUS_COLOURS);
        } else if (nav.view.panMode == 1) {
            screen::drawTextAt(screen, PAN_X, STATUS_ROW, "pan", STATUS_COLOURS);
        } else {
            screen::drawTextAt(screen, SPIN_X, STATUS_ROW, "spin", STATUS_COLOURS);
        }
        showAnimationFrame(nav, anim);

        // The motion of this event only: a key read before the mouse is polled moves nothing.
        in.motionX = 0;
        in.motionY = 0;
        screen::waitInputEvent(screen);
        // Tested before applyMotion, so the event that ends the view does not also move it. The
        // right button must be down alone; with the left one it toggles panMode.
        if (in.buttons == platform::BUTTON_RIGHT || in.keyScan == uint8_t(platform::ScanCode::Esc)) break;
        applyMotion(nav.view, in.keyScan, in.buttons, in.motionX, in.motionY);
    }
    leaveAnimation(nav);
}

}  // namespace lum::shell
