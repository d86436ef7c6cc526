// A wait on the millisecond clock of the DOS services.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace lum::platform {

// Returns once the clock has advanced by ms milliseconds (the difference is taken modulo 2^32,
// so a clock that wraps round during the wait still ends it).
void delayMs(Dos& dos, uint32_t ms);

}  // namespace lum::platform
