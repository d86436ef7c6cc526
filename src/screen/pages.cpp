#include "screen/pages.h"

#include "screen/driver.h"

namespace lum::screen {

void clearBothPages(Screen& screen, uint16_t colour) {
    setColour(screen, colour);
    for (int pass = 0; pass < PAGE_CLEAR_PASSES; ++pass) {
        fillPage(screen, 0);
        fillPage(screen, PAGE_BYTES);
    }
}

}  // namespace lum::screen
