#include "platform/fpu.h"

namespace lum::platform {

void FpuControl::saveAndMaskExceptions() { haveSaved_ = std::feholdexcept(&saved_) == 0; }

void FpuControl::restore() {
    if (!haveSaved_) return;
    std::fesetenv(&saved_);
    haveSaved_ = false;
}

}  // namespace lum::platform
