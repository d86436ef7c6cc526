#include "render/recording_sink.h"

#include <algorithm>

namespace lum::render {
namespace {

// Liang-Barsky: does the segment reach the rectangle (edges included)?
bool segmentTouches(double x1, double y1, double x2, double y2, const Rect16& c) {
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - c[0], c[2] - x1, y1 - c[1], c[3] - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0) t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            if (t0 > t1) return false;
        }
    }
    return true;
}

}  // namespace

void RecordingSink::record(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes, bool clipped) {
    if (count < 2) return;
    RecordedPolyline line;
    line.colour = colour_;
    line.clipped = clipped;
    const size_t step = strideBytes / 2;
    for (size_t k = 0; k < count; ++k) {
        const size_t at = k * step;
        if (at + 1 >= words.size()) break;
        line.vertices.push_back({words[at], words[at + 1]});
    }
    polylines.push_back(std::move(line));
}

void RecordingSink::polyline(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) {
    record(words, count, strideBytes, false);
}

void RecordingSink::polylineClipped(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) {
    if (pickState_ == screen::HIT_OFF) {
        record(words, count, strideBytes, true);
        return;
    }
    const size_t step = strideBytes / 2;
    for (size_t k = 0; k + 1 < count; ++k) {
        const size_t a = k * step, b = (k + 1) * step;
        if (b + 1 >= words.size()) return;
        if (segmentTouches(words[a], words[a + 1], words[b], words[b + 1], clip_)) {
            pickState_ = screen::HIT_FOUND;
            return;
        }
    }
}

void RecordingSink::setColour(uint8_t colour) {
    colour_ = colour;
    colourChanges.push_back(colour);
}

void RecordingSink::clear() {
    polylines.clear();
    colourChanges.clear();
}

}  // namespace lum::render
