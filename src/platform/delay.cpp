#include "platform/delay.h"

namespace lum::platform {

void delayMs(Dos& dos, uint32_t ms) {
    const uint32_t start = dos.clockMs();
    while (dos.clockMs() - start < ms) {
    }
}

}  // namespace lum::platform
