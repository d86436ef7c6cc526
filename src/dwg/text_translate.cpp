#include "dwg/text_translate.h"

namespace lum::dwg {

namespace {
bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
}

uint32_t translateText(const uint8_t* in, uint32_t n, uint8_t* out) {
    uint32_t i = 0;
    uint32_t o = 0;
    // Character k after the %% (0-based), or 0 when the string ends before it.
    const auto at = [&](uint32_t k) -> uint8_t { return i + 2 + k < n ? in[i + 2 + k] : 0; };
    while (i < n) {
        if (in[i] != '%' || i + 1 >= n || in[i + 1] != '%') {
            out[o++] = in[i++];
            continue;
        }
        if (i + 2 >= n) break;  // %% at the very end
        const uint8_t c = at(0);
        if (isDigit(c)) {
            if (!isDigit(at(1))) {
                out[o++] = '_';
                i += 3;
                continue;
            }
            if (!isDigit(at(2))) {
                out[o++] = '_';
                i += 4;
                continue;
            }
            out[o++] = uint8_t(((c - '0') * 100 + (at(1) - '0') * 10 + (at(2) - '0')) % 256);
            i += 5;
            continue;
        }
        switch (c) {
            case '%': out[o++] = '%'; break;
            case 'c':
            case 'C': out[o++] = SYMBOL_DIAMETER; break;
            case 'd':
            case 'D': out[o++] = SYMBOL_DEGREE; break;
            case 'p':
            case 'P': out[o++] = SYMBOL_PLUS_MINUS; break;
            default: break;  // %%o, %%u (over/underline) and unknown codes produce nothing
        }
        i += 3;
    }
    return o;
}

}  // namespace lum::dwg
