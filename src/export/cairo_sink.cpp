#include "export/cairo_sink.h"

#include <algorithm>
#include <cmath>

#include "display_list/list_format.h"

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
    havePoint_ = haveDot_ = false;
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
    const uint16_t layer = layerSource_ ? *layerSource_ : 0;
    if (layer != pathLayer_) {
        flush();
        pathLayer_ = layer;
    }
    // A grid point stands for the middle of its cell, as a pixel of the screen does.
    const double scale = 1.0 / mapping_.gridScale;
    const double snap = mapping_.resolution;
    auto place = [&](size_t k, double& x, double& y) {
        x = (words[k * step] + 0.5) * scale + mapping_.offsetX;
        y = (words[k * step + 1] + 0.5) * scale + mapping_.offsetY;
        if (snap > 0) {
            x = std::round(x / snap) * snap;
            y = std::round(y / snap) * snap;
        }
    };
    size_t n = 0;
    while (n < count && n * step + 1 < words.size()) ++n;
    if (n == 0) return;

    double x0 = 0, y0 = 0;
    place(0, x0, y0);
    // Is the whole polyline on its first point? Then it is a dot, drawn once per place.
    bool onePoint = true;
    for (size_t k = 1; k < n && onePoint; ++k) {
        double x = 0, y = 0;
        place(k, x, y);
        onePoint = x == x0 && y == y0;
    }
    if (onePoint) {
        if (haveDot_ && dotX_ == x0 && dotY_ == y0) return;
        haveDot_ = true;
        dotX_ = x0, dotY_ = y0;
    }

    const double half = mapping_.dotLength / 2;
    if (onePoint && half > 0) {
        cairo_move_to(context_, x0 - half, y0);
        cairo_line_to(context_, x0 + half, y0);
        havePoint_ = false;
        ++pathSegments_;
        ++segments_;
        return;
    }
    if (!havePoint_ || lastX_ != x0 || lastY_ != y0) cairo_move_to(context_, x0, y0);
    double lastX = x0, lastY = y0;
    uint32_t added = 0;
    for (size_t k = 1; k < n; ++k) {
        double x = 0, y = 0;
        place(k, x, y);
        if (x == lastX && y == lastY) continue;
        cairo_line_to(context_, x, y);
        lastX = x, lastY = y;
        ++added;
    }
    if (added == 0) {
        // A dot: a segment of no length, which the round caps draw as a disc.
        cairo_line_to(context_, x0, y0);
        added = 1;
    }
    havePoint_ = true;
    lastX_ = lastX, lastY_ = lastY;
    pathSegments_ += added;
    segments_ += added;
    if (pathSegments_ >= MAX_PATH_SEGMENTS) flush();
}

// A solid's or trace's outline: the quad handler's closed run of five vertices.
bool CairoSink::fillsThis(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) const {
    constexpr uint16_t QUAD_RUN = 5;
    if (!recordType_ || !context_ || *recordType_ != display_list::DL_QUADS || count != QUAD_RUN) return false;
    const size_t step = strideBytes / 2, last = (QUAD_RUN - 1) * step;
    return last + 1 < words.size() && words[0] == words[last] && words[1] == words[last + 1];
}

void CairoSink::fill(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) {
    flush();
    const size_t step = strideBytes / 2;
    const double scale = 1.0 / mapping_.gridScale;
    for (size_t k = 0; k < count; ++k) {
        const double x = (words[k * step] + 0.5) * scale + mapping_.offsetX;
        const double y = (words[k * step + 1] + 0.5) * scale + mapping_.offsetY;
        if (k == 0) cairo_move_to(context_, x, y);
        else
            cairo_line_to(context_, x, y);
    }
    cairo_close_path(context_);
    const Rgb c = colours_[colour_];
    cairo_set_source_rgb(context_, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    cairo_fill(context_);
    // The outline is stroked as ever, in a path of its own.
    add(words, count, strideBytes);
}

void CairoSink::polyline(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) {
    if (fillsThis(words, count, strideBytes)) fill(words, count, strideBytes);
    else
        add(words, count, strideBytes);
}

// The clip rectangle is the output's own edge (cairo clips there); a pick never runs here.
void CairoSink::polylineClipped(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) {
    if (pickState_ != screen::HIT_OFF) return;
    polyline(words, count, strideBytes);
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
    pathLayers_.push_back(pathLayer_);
    pathSegments_ = 0;
    havePoint_ = false;
}

}  // namespace lum::exporting
