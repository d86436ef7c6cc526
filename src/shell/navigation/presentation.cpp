/*
 * Plays a scripted animation by running a step counter through a table of rules. Each pass shows a
 * frame, looks for a key or button, and then lets presentationStep change the view for the next
 * frame. The counter belongs to the caller and outlives the call, so an interrupted run continues
 * from the step it had reached.
 */
#include "platform/delay.h"
#include "screen/input.h"
#include "shell/navigation/animation_frames.h"
#include "shell/navigation/navigation.h"

namespace lum::shell {
namespace {

// pi / 72 as the product of two single-precision constants.
constexpr float AZIMUTH_STEP = 0.013888889f * 3.1415929f;
constexpr double PI = 3.14159265358979323846;
constexpr float START_ELEVATION = 0.3f;
constexpr float END_ELEVATION = 0.4f;
constexpr uint32_t LAST_STEP = 170;  // a step with a higher counter ends the presentation
constexpr uint32_t LEAVE_DELAY_MS = 200;

// Inclusive ranges of the step counter and what a step in them does, tested in this order.
enum class StepAction : uint8_t { Delay, Turn, Grow, Shrink, Whirl };
struct StepRule {
    uint32_t first, last;
    StepAction action;
    uint32_t delay_ms;  // for Delay
};
// Ranges may overlap, and every matching rule runs in table order: step 35 waits 400 ms and then
// shrinks. Each Grow range has five steps and is followed by five of Shrink, so the scale rises by
// 100 and comes back. The first Turn range makes 30 steps of 2.5 degrees, 75 in all.
constexpr StepRule STEP_RULES[] = {
    {0, 0, StepAction::Delay, 600},    {0, 29, StepAction::Turn, 0},     {30, 34, StepAction::Grow, 0},
    {35, 35, StepAction::Delay, 400},  {35, 39, StepAction::Shrink, 0},  {40, 87, StepAction::Turn, 0},
    {88, 92, StepAction::Grow, 0},     {93, 93, StepAction::Delay, 400}, {93, 97, StepAction::Shrink, 0},
    {98, 148, StepAction::Turn, 0},    {149, 153, StepAction::Grow, 0},  {154, 154, StepAction::Delay, 400},
    {154, 158, StepAction::Shrink, 0}, {159, 258, StepAction::Whirl, 0},
};

void discardKeys(screen::Screen& screen) {
    while (screen::keyAvailable(screen) != 0) screen::readKey(screen);
}

}  // namespace

bool presentationStep(DrawingView& view, PresentationState& state, platform::Dos& dos) {
    const uint32_t n = state.step;
    for (const StepRule& rule : STEP_RULES) {
        if (n < rule.first || n > rule.last) continue;
        // The breaks leave only the switch; the loop goes on to later rules for the same step.
        switch (rule.action) {
            case StepAction::Delay: platform::delayMs(dos, rule.delay_ms); break;
            case StepAction::Turn:
                view.azimuthAngle -= AZIMUTH_STEP;
                platform::delayMs(dos, 2);
                break;
            case StepAction::Grow: view.scale += 20; break;
            case StepAction::Shrink: view.scale -= 20; break;
            case StepAction::Whirl:
                view.azimuthAngle = float(view.azimuthAngle - 0.1 * PI);
                view.elevationAngle = float(view.elevationAngle - 0.05);
                platform::delayMs(dos, 1);
                break;
        }
    }
    // Tested after the rules, so step 171 still changes the view before ending the run. Whirl
    // therefore acts on steps 159 to 171, 13 times.
    if (n > LAST_STEP) return true;
    state.step = n + 1;
    return false;
}

void presentation(Navigation& nav, PresentationState& state) {
    screen::Screen& screen = nav.screen;
    screen::InputState& in = screen.input;
    nav.view.elevationAngle = START_ELEVATION;
    // A key or button left from starting the command would otherwise end the presentation after
    // its first frame.
    discardKeys(screen);
    screen::waitButtonsReleased(screen);

    AnimationScreen anim = enterAnimation(nav);
    for (;;) {
        drawAnimationFrame(nav, anim);
        showAnimationFrame(nav, anim);
        // Cleared on each pass so that old input is not taken for a new press.
        in.buttons = 0;
        in.keyScan = 0;
        in.keyAscii = 0;
        bool keyRead = false;
        if (screen::keyAvailable(screen) != 0) {
            screen::readKey(screen);
            keyRead = true;
        }
        screen::pollMouse(screen);
        // Leaving before presentationStep keeps the counter on the step not yet run.
        if (in.buttons != 0 || keyRead) break;
        if (presentationStep(nav.view, state, nav.dos)) break;
    }
    // Uses up the input that ended the run, so it is not read again as a command.
    discardKeys(screen);
    screen::waitButtonsReleased(screen);
    platform::delayMs(nav.dos, LEAVE_DELAY_MS);
    leaveAnimation(nav);
    // Whirl lowers the elevation by 0.05 a step with no lower limit, so a fixed value replaces
    // whatever it reached.
    nav.view.elevationAngle = END_ELEVATION;
}

}  // namespace lum::shell
