#include "export/cairo_sink.h"

#include <algorithm>

namespace lum::exporting {
namespace {

// Past this many segments a path is stroked and a new one begun: cairo's stroker and
// rasteriser hold a path whole, and one colour may draw all of a large drawing.
constexpr uint32_t MAX_PATH_SEGMENTS = 8192;

}  // namespace

void GridBox::add(int32_t x, int32_t y) {
    if (empty) {
        minX = maxX = x;
        minY = maxY = y;
        empty = false;
        return;
    }
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
}

void CairoSink::start(cairo_t* context, const GridMapping& mapping) {
    context_ = context;
    mapping_ = mapping;
    pathSegments_ = 0;
    measured_ = {};
}

void CairoSink::add(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) {
    if (count < 2) return;
    const size_t step = strideBytes / 2;
    if (!context_) {
        for (size_t k = 0; k < count && k * step + 1 < words.size(); ++k)
            measured_.add(words[k * step], words[k * step + 1]);
        return;
    }
    // A grid point stands for the middle of its cell, as a pixel of the screen does.
    const double scale = 1.0 / mapping_.gridScale;
    auto at = [&](size_t k, double& x, double& y) {
        x = (words[k * step] + 0.5) * scale + mapping_.offsetX;
        y = (words[k * step + 1] + 0.5) * scale + mapping_.offsetY;
    };
    double x = 0, y = 0;
    size_t drawn = 0;
    for (size_t k = 0; k < count; ++k) {
        if (k * step + 1 >= words.size()) break;
        at(k, x, y);
        if (k == 0) cairo_move_to(context_, x, y);
        else
            cairo_line_to(context_, x, y);
        ++drawn;
    }
    if (drawn < 2) {
        // One vertex left in the buffer: a dot, as the screen sets its pixel.
        cairo_line_to(context_, x, y);
        drawn = 2;
    }
    pathSegments_ += uint32_t(drawn - 1);
    segments_ += drawn - 1;
    if (pathSegments_ >= MAX_PATH_SEGMENTS) flush();
}

void CairoSink::polyline(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) {
    add(words, count, strideBytes);
}

// The clip rectangle is the output's own edge (cairo clips there); a pick never runs here.
void CairoSink::polylineClipped(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) {
    if (pickState_ != screen::HIT_OFF) return;
    add(words, count, strideBytes);
}

void CairoSink::setColour(uint8_t colour) {
    if (colour == colour_) return;
    flush();
    colour_ = colour;
}

void CairoSink::flush() {
    if (!context_ || pathSegments_ == 0) return;
    const Rgb c = colours_[colour_];
    cairo_set_source_rgb(context_, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    cairo_stroke(context_);
    pathSegments_ = 0;
}

}  // namespace lum::exporting
