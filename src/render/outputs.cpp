// The output tables: unclipped, clipped, none and marker, each indexed by the record form, and
// the thick outline (bottom run, top run, vertical edges). Every run is checked against the
// point buffer before it is handed to the sink.
#include <algorithm>
#include <cstring>

#include "render/renderer.h"

namespace lum::render {
namespace {

// The run of count vertices from slot at the current stride lies inside the point buffer.
bool runFits(const Renderer& r, uint32_t slot, uint32_t count) {
    if (count < 2 || count > 0xFFFF || (r.record.vertexStride & 3) != 0) return false;
    const uint64_t lastSlot = uint64_t(slot) + uint64_t(count - 1) * (r.record.vertexStride / 4);
    return lastSlot < r.pointSlots;
}

std::span<const int16_t> runWords(const Renderer& r, uint32_t slot) {
    return std::span<const int16_t>(r.points).subspan(size_t(slot) * 2);
}

void outputClipped(Renderer& r, uint32_t slot, uint32_t count) {
    if (!runFits(r, slot, count)) return;
    r.verticesOutput += count;
    r.sink->polylineClipped(runWords(r, slot), uint16_t(count), r.record.vertexStride);
}

// Only used for drawing (picks use the clipped table): a run whose vertices all coincide sets
// that one pixel, sent as a dot (its first segment alone). At small scales most tiny entities
// collapse to one.
void outputUnclipped(Renderer& r, uint32_t slot, uint32_t count) {
    if (!runFits(r, slot, count)) return;
    // Each vertex's (x, y) words compared as one 32-bit value.
    const int16_t* words = r.points.data() + size_t(slot) * 2;
    const size_t step = r.record.vertexStride / 2;
    uint32_t head;
    std::memcpy(&head, words, 4);
    uint32_t i = 1;
    for (; i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, words + i * step, 4);
        if (v != head) break;
    }
    if (i == count) {
        r.verticesOutput += 2;
        r.sink->dot(words[0], words[1]);
        return;
    }
    r.verticesOutput += count;
    r.sink->polyline(runWords(r, slot), uint16_t(count), r.record.vertexStride);
}

// Bottom run, top run (one run length up), then the vertical edges from the last vertex down:
// each copies a top vertex behind the bottom vertex already drawn and draws that 2-vertex run.
template <OutputRoutine Run>
void outputThick(Renderer& r, uint32_t slot, uint32_t count) {
    if (count == 0 || slot >= THICK_SLOT_OFFSET || r.pointSlots < POINT_BUFFER_SLOTS) return;
    count = std::min(count, THICK_SLOT_OFFSET - 1 - slot);
    const uint16_t stride = r.record.vertexStride;
    r.record.vertexStride = 4;
    Run(r, slot, count);
    Run(r, slot + THICK_SLOT_OFFSET, count);
    for (uint32_t i = count; i-- > 0;) {
        const uint32_t from = 2 * (slot + i + THICK_SLOT_OFFSET), to = 2 * (slot + i + 1);
        r.points[to] = r.points[from];
        r.points[to + 1] = r.points[from + 1];
        Run(r, slot + i, 2);
    }
    r.record.vertexStride = stride;
}

// A 4 x 4 pixel square at the first vertex of the run.
void outputMarker(Renderer& r, uint32_t slot, uint32_t) {
    if (slot >= r.pointSlots) return;
    const int16_t x = r.points[2 * slot], y = r.points[2 * slot + 1];
    const int16_t square[10] = {x, y, x, int16_t(y + 3), int16_t(x + 3), int16_t(y + 3), int16_t(x + 3), y, x, y};
    r.sink->polylineClipped(square, 5, 4);
}

void ignorePrimitive(Renderer&, uint32_t, uint32_t) {}

constexpr OutputRoutine thickClipped = outputThick<outputClipped>;
constexpr OutputRoutine thickUnclipped = outputThick<outputUnclipped>;

}  // namespace

const std::array<OutputFacts, OUTPUT_KIND_COUNT> OUTPUT_KINDS = {{
    {{outputUnclipped, outputUnclipped, outputUnclipped, outputUnclipped, thickUnclipped, thickUnclipped,
      thickUnclipped, thickUnclipped},
     true},
    {{outputClipped, outputClipped, outputClipped, outputClipped, thickClipped, thickClipped, thickClipped,
      thickClipped},
     true},
    {{ignorePrimitive, ignorePrimitive, ignorePrimitive, ignorePrimitive, ignorePrimitive, ignorePrimitive,
      ignorePrimitive, ignorePrimitive},
     false},
    {{outputMarker, outputMarker, outputMarker, outputMarker, outputMarker, outputMarker, outputMarker, outputMarker},
     false},
}};

void selectOutputs(Renderer& r, OutputKind kind) {
    if (r.pass.topPoints == &POINTS_EXTENTS_TOP || r.block.points == &POINTS_EXTENTS_BLOCK) return;
    if (r.view) {
        const auto& tile = r.view->tileRect;
        r.transform.cx = int16_t(tile[0] + (tile[2] >> 1));
        r.transform.cy = int16_t(tile[1] + (tile[3] >> 1));
    }
    r.pass.outputs = kind;
    selectCulls(r);
}

// Texts and block instances landing on one pixel are left out of passes whose output only sets
// pixels (not picks, which test the clipped output for hits); block instances not while the
// colour step counts references.
void selectCulls(Renderer& r) {
    const bool setsPixels = OUTPUT_KINDS[r.pass.outputs].setsPixels && r.sink->pickState() == screen::HIT_OFF;
    r.pass.textCull = setsPixels ? skipOnePixelText : keepEveryText;
    r.pass.blockCull = setsPixels && !r.pass.colourStepCounts ? skipOnePixelBlock : keepEveryBlock;
}

}  // namespace lum::render
