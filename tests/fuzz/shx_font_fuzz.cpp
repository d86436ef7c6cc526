// SHX fonts: makeShxFont on the input's bytes and, for a font it accepts, every character code
// drawn by the shape interpreter, in order and then in the order of the input's last bytes.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <span>

#include "dwg/shx_font.h"
#include "render/shx_interpreter.h"
#include "render/stroke_target.h"

namespace {

// Checks that the interpreter keeps to its own slot numbering.
class CheckingStrokes final : public lum::render::StrokeTarget {
public:
    void vertex(float, float, uint32_t slot) override {
        if (slot >= lum::render::MAX_STROKE_VERTICES) __builtin_trap();
    }
    void stroke(uint32_t count) override {
        if (count > lum::render::MAX_STROKE_VERTICES) __builtin_trap();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto font = lum::dwg::makeShxFont(std::span<const uint8_t>(data, size), "FUZZ");
    if (!font) return 0;
    uint8_t characters[256];
    for (int i = 0; i < 256; ++i) characters[i] = uint8_t(i);
    CheckingStrokes strokes;
    lum::render::drawShxString(characters, 256, *font, strokes);
    const size_t tail = std::min<size_t>(size, 64);
    lum::render::drawShxString(data + size - tail, int(tail), *font, strokes);
    return 0;
}
