#include "export/cairo_sink.h"

#include <algorithm>
#include <cmath>

#include "display_list/list_format.h"

namespace lum::exporting {
namespace {

// Past this many segments a path is stroked and a new one begun: cairo's stroker and
// rasteriser hold a path whole, and one colour may draw all of a large drawing.
constexpr uint32_t MAX_PATH_SEGMENTS = 8192;
// A polyline whose vertices all lie within this (output units: a pixel, a point) of each other
// is drawn as a dot at its middle when the output is rounded.
constexpr double OUTPUT_UNIT = 1.0;
// Dots of one path closer than this (a cell of this size, output units) are drawn once.
constexpr double DOT_CELL = 0.5;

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

    points_.resize(n);
    for (size_t k = 0; k < n; ++k) place(k, points_[k].x, points_[k].y);
    const OutputPoint first = points_[0];
    // Is the whole polyline on its first point, or (when the output is rounded) within one
    // output unit? Then it is a dot, drawn once per place.
    bool onePoint = true;
    OutputPoint low = first, high = first;
    for (size_t k = 1; k < n; ++k) {
        onePoint = onePoint && points_[k] == first;
        low = {std::min(low.x, points_[k].x), std::min(low.y, points_[k].y)};
        high = {std::max(high.x, points_[k].x), std::max(high.y, points_[k].y)};
    }
    double x0 = first.x, y0 = first.y;
    if (!onePoint && snap > 0 && high.x - low.x < OUTPUT_UNIT && high.y - low.y < OUTPUT_UNIT) {
        onePoint = true;
        x0 = std::round((low.x + high.x) / 2 / snap) * snap;
        y0 = std::round((low.y + high.y) / 2 / snap) * snap;
    }
    if (onePoint) {
        if (haveDot_ && dotX_ == x0 && dotY_ == y0) return;
        haveDot_ = true;
        dotX_ = x0, dotY_ = y0;
        // One dot per half output unit in a path: a dot a line wide covers its neighbours.
        if (snap > 0) {
            const auto cellX = int64_t(std::floor(x0 / DOT_CELL)), cellY = int64_t(std::floor(y0 / DOT_CELL));
            if (!dotCells_.insert(uint64_t(cellX) << 32 ^ uint64_t(cellY & 0xFFFFFFFF)).second) return;
        }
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
    if (onePoint) {
        // A dot: a segment of no length, which the round caps draw as a disc.
        cairo_move_to(context_, x0, y0);
        cairo_line_to(context_, x0, y0);
        havePoint_ = false;
        ++pathSegments_;
        ++segments_;
        return;
    }
    if (!havePoint_ || lastX_ != x0 || lastY_ != y0) cairo_move_to(context_, x0, y0);
    OutputPoint last = first;
    uint32_t added = 0;
    auto emit = [&](OutputPoint q) {
        cairo_line_to(context_, q.x, q.y);
        last = q;
        ++added;
    };
    // Vertices closer to the line through their neighbours than half of what the output
    // resolves are left out; unrounded output keeps every vertex.
    PolylineThinner thinner(snap / 2);
    thinner.begin(first);
    OutputPoint previous = first;
    for (size_t k = 1; k < n; ++k) {
        if (points_[k] == previous) continue;
        previous = points_[k];
        if (snap > 0) thinner.add(points_[k], emit);
        else
            emit(points_[k]);
    }
    thinner.end(emit);
    havePoint_ = true;
    lastX_ = last.x, lastY_ = last.y;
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
    dotCells_.clear();
    pathSegments_ = 0;
    havePoint_ = false;
}

}  // namespace lum::exporting
