/*
 * Keeps a run of animated frames in step: entering notes where the display list stands, a frame is
 * drawn into the page held in anim.page, and showing it seeks the list back and switches pages.
 * Draw and show must alternate, because showing is what restores the list position for the next
 * draw.
 */
#include "shell/navigation/animation_frames.h"

#include "platform/file.h"
#include "screen/driver.h"
#include "screen/pages.h"

namespace lum::shell {

AnimationScreen enterAnimation(Navigation& nav) {
    AnimationScreen anim;
    // Taken before the first draw, so every later seek returns to the same place.
    if (nav.view.listFile) anim.listPosition = nav.view.listFile->tell();
    setAnimationArea(nav.areas, nav.view);
    screen::clearBothPages(nav.screen, uint16_t(nav.view.background));
    screen::setScreenLayout(nav.screen, screen::LAYOUT_ANIMATION);
    screen::fillPage(nav.screen, 0);
    return anim;
}

void drawAnimationFrame(Navigation& nav, const AnimationScreen& anim) {
    screen::setColour(nav.screen, uint16_t(nav.view.background));
    screen::fillPage(nav.screen, anim.page);
    render::redrawView(nav.renderer, nav.view, render::MODE_DRAW);
}

void showAnimationFrame(Navigation& nav, AnimationScreen& anim) {
    if (nav.view.listFile) nav.view.listFile->seek(anim.listPosition);
    screen::showPage(nav.screen, anim.page);
    anim.page = anim.page == 0 ? screen::PAGE_BYTES : 0;
}

void leaveAnimation(Navigation& nav) {
    screen::clearBothPages(nav.screen, uint16_t(nav.view.background));
    screen::showPage(nav.screen, 0);
    screen::setScreenLayout(nav.screen, screen::LAYOUT_NORMAL);
}

}  // namespace lum::shell
