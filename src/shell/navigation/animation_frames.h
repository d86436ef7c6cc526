// The two-page animation screen shared by the dynamic view and the presentation: entered with
// both pages cleared, one whole frame drawn into the hidden page and then shown, left with the
// normal layout and page 0 shown.
#pragma once

#include <cstdint>

#include "shell/navigation/navigation.h"

namespace lum::shell {

struct AnimationScreen {
    int64_t listPosition = 0;  // every frame reads the display list from here
    uint16_t page = 0;         // 0 or PAGE_BYTES: the page the next frame is drawn into
};

AnimationScreen enterAnimation(Navigation& nav);
// Fills the page with the background and draws the view; the caller adds its status words and
// then calls showAnimationFrame.
void drawAnimationFrame(Navigation& nav, const AnimationScreen& anim);
// Seeks the display list back, shows the page (at the next retrace) and switches the page.
void showAnimationFrame(Navigation& nav, AnimationScreen& anim);
void leaveAnimation(Navigation& nav);

}  // namespace lum::shell
