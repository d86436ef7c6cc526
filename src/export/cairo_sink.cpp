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
// Dots of one group closer than this (a cell of this size, output units) are drawn once.
constexpr double DOT_CELL = 0.5;
// How far past half its width a stroke may ink (output units): its anti-aliased edge, with room
// for rounding.
constexpr double INK_FRINGE = 1.5;
// How near (in line widths) a round dot must be to the last of a row of dots to go on it.
constexpr double DOT_ROW_REACH = 0.75;
// How far (in line widths) a row of dots may pass by a dot that it stands for.
constexpr double DOT_ROW_TOLERANCE = 0.25;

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
    haveDot_ = false;
    measured_ = {};
    groups_.reset();
}

StrokeGroups& CairoSink::gathered() {
    if (!groups_) newGroups();
    return *groups_;
}

void CairoSink::newGroups() {
    const double lineWidth = cairo_get_line_width(context_);
    // Rows of round dots where the output is rounded (a rasterised output's dots are squares).
    DotRows rows;
    if (mapping_.resolution > 0 && mapping_.dotLength == 0)
        rows = {DOT_ROW_REACH * lineWidth, std::max(mapping_.resolution / 2, DOT_ROW_TOLERANCE * lineWidth)};
    // A stroke inks half its width from its line, and its anti-aliased edge past that.
    groups_.emplace(mapping_.width, mapping_.height, lineWidth / 2 + INK_FRINGE, rows);
    painted_ = 0;
}

// Drawn in order, every group but the latest is finished: they are stroked at once, and the
// latest when it grows long, so that little is held.
void CairoSink::paintFinished() {
    const std::vector<StrokeGroup>& groups = groups_->groups();
    bool painted = false;
    for (; painted_ + 1 < groups.size(); ++painted_, painted = true) {
        paint(groups[painted_]);
        groups_->release(painted_);
    }
    if (!groups.empty() && groups.back().vertexCount() >= MAX_PATH_SEGMENTS) {
        paint(groups.back());
        groups_->release(groups.size() - 1);
        painted = true;
    }
    if (painted) groups_->forgetDots();
}

// A grid point stands for the middle of its cell, as a pixel of the screen does.
OutputPoint CairoSink::onOutput(int16_t x, int16_t y) const {
    const double scale = 1.0 / mapping_.gridScale;
    return {(x + 0.5) * scale + mapping_.offsetX, (y + 0.5) * scale + mapping_.offsetY};
}

void CairoSink::add(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) {
    if (count < 2) return;
    const size_t step = strideBytes / 2;
    const Paint paint{layer(), colour_, PaintKind::Stroke};
    const double snap = mapping_.resolution;
    // The resolutions are powers of two: multiplying by the inverse is dividing, exactly.
    const double perSnap = snap > 0 ? 1.0 / snap : 0.0;
    auto rounded = [&](double v) { return std::round(v * perSnap) * snap; };
    auto place = [&](int16_t wx, int16_t wy) {
        const OutputPoint p = onOutput(wx, wy);
        return snap > 0 ? OutputPoint{rounded(p.x), rounded(p.y)} : p;
    };
    size_t n = 0;
    while (n < count && n * step + 1 < words.size()) ++n;
    if (n == 0) return;

    // Placing is monotonic, so the placed extremes are the extremes placed: a polyline that
    // proves a dot (most of a dense drawing's texts) is decided from its box alone.
    int16_t minX = words[0], maxX = minX, minY = words[1], maxY = minY;
    for (size_t k = 1; k < n; ++k) {
        minX = std::min(minX, words[k * step]), maxX = std::max(maxX, words[k * step]);
        minY = std::min(minY, words[k * step + 1]), maxY = std::max(maxY, words[k * step + 1]);
    }
    measured_.add(minX, minY);
    measured_.add(maxX, maxY);
    if (!context_) return;
    const OutputPoint low = place(minX, minY), high = place(maxX, maxY);
    // Is the whole polyline on one point, or (when the output is rounded) within one output
    // unit? Then it is a dot, drawn once per place.
    bool onePoint = low == high;
    double x0 = low.x, y0 = low.y;
    if (!onePoint && snap > 0 && high.x - low.x < OUTPUT_UNIT && high.y - low.y < OUTPUT_UNIT) {
        onePoint = true;
        x0 = rounded((low.x + high.x) / 2);
        y0 = rounded((low.y + high.y) / 2);
    }
    if (onePoint) {
        // The same dot again, in the same colour and layer, draws nothing more.
        if (haveDot_ && dotPaint_ == paint && dotX_ == x0 && dotY_ == y0) return;
        haveDot_ = true;
        dotPaint_ = paint;
        dotX_ = x0, dotY_ = y0;
        // A dot: a segment of no length, which round caps draw as a disc, or a segment as long
        // as the line is wide, which butt caps draw as a square.
        const double half = mapping_.dotLength / 2;
        const std::array<OutputPoint, 2> dot = {OutputPoint{x0 - half, y0}, OutputPoint{x0 + half, y0}};
        const DotCell cell{int64_t(std::floor(x0 / DOT_CELL)), int64_t(std::floor(y0 / DOT_CELL))};
        if (gathered().addDot(paint, dot, snap > 0 ? &cell : nullptr)) ++segments_;
        if (inOrder()) paintFinished();
        return;
    }
    points_.resize(n);
    for (size_t k = 0; k < n; ++k) points_[k] = place(words[k * step], words[k * step + 1]);
    const OutputPoint first = points_[0];
    kept_.clear();
    kept_.push_back(first);
    auto emit = [&](OutputPoint q) { kept_.push_back(q); };
    // Vertices closer to the segment drawn in their place than what the output resolves (the
    // step its coordinates are rounded to) are left out; unrounded output keeps every vertex.
    PolylineThinner thinner(snap);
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
    if (gathered().add(paint, kept_)) segments_ += kept_.size() - 1;
    if (inOrder()) paintFinished();
}

// A solid's or trace's outline: the quad handler's closed run of five vertices.
bool CairoSink::fillsThis(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) const {
    constexpr uint16_t QUAD_RUN = 5;
    if (!recordType_ || !context_ || *recordType_ != display_list::DL_QUADS || count != QUAD_RUN) return false;
    const size_t step = strideBytes / 2, last = (QUAD_RUN - 1) * step;
    return last + 1 < words.size() && words[0] == words[last] && words[1] == words[last + 1];
}

void CairoSink::fill(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) {
    const size_t step = strideBytes / 2;
    points_.resize(count);
    for (size_t k = 0; k < count; ++k) points_[k] = onOutput(words[k * step], words[k * step + 1]);
    gathered().add({layer(), colour_, PaintKind::Fill}, points_);
    // The outline is stroked as ever, over the fill.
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

void CairoSink::setColour(uint8_t colour) { colour_ = colour; }

// One group's subpaths, in paths of at most MAX_PATH_SEGMENTS segments.
void CairoSink::paint(const StrokeGroup& group) {
    const Rgb c = colours_[group.paint.colour];
    const bool fills = group.paint.kind == PaintKind::Fill;
    const bool roundCaps = mapping_.dotLength == 0;
    constexpr uint32_t CLOSED_RUN = 4;  // vertices of the smallest closed outline, the first again
    uint32_t segments = 0;
    auto draw = [&] {
        cairo_set_source_rgb(context_, c.r / 255.0, c.g / 255.0, c.b / 255.0);
        if (fills) cairo_fill(context_);
        else
            cairo_stroke(context_);
        pathLayers_.push_back(group.paint.layer);
        verticesInDocument_ += segments;
        segments = 0;
    };
    const uint32_t vertices = group.vertexCount();
    for (size_t s = 0; s < group.subpathStarts.size(); ++s) {
        const uint32_t from = group.subpathStarts[s];
        const uint32_t to = s + 1 < group.subpathStarts.size() ? group.subpathStarts[s + 1] : vertices;
        if (from >= to) continue;
        // A new path goes to the next document once this one is full.
        if (segments == 0 && cutEvery_ > 0 && verticesInDocument_ >= cutEvery_ && nextDocument_) {
            context_ = nextDocument_();
            verticesInDocument_ = 0;
        }
        // A closed outline (a circle, a box) closes the path instead of drawing its last
        // segment back: where round caps meet, a round join draws the same, and the file holds
        // one vertex less. Butt caps keep their ends.
        const bool closes = fills ||
                            (roundCaps && to - from >= CLOSED_RUN && group.xy[2 * from] == group.xy[2 * to - 2] &&
                             group.xy[2 * from + 1] == group.xy[2 * to - 1]);
        const uint32_t end = closes && !fills ? to - 1 : to;
        cairo_move_to(context_, group.xy[2 * from], group.xy[2 * from + 1]);
        if (to - from == 1) cairo_line_to(context_, group.xy[2 * from], group.xy[2 * from + 1]);
        for (uint32_t k = from + 1; k < end; ++k) cairo_line_to(context_, group.xy[2 * k], group.xy[2 * k + 1]);
        if (closes) cairo_close_path(context_);
        segments += std::max(to - from - 1, 1u);
        if (segments >= MAX_PATH_SEGMENTS) draw();
    }
    if (segments > 0) draw();
}

void CairoSink::flush() {
    if (!context_ || !groups_) return;
    const std::vector<StrokeGroup>& groups = groups_->groups();
    std::vector<size_t> order;
    for (size_t i = painted_; i < groups.size(); ++i) order.push_back(i);
    if (layerByLayer_) {
        // Each layer's rank: the order in which layers first drew.
        uint16_t highest = 0;
        for (const StrokeGroup& g : groups) highest = std::max(highest, g.paint.layer);
        std::vector<uint32_t> rank(size_t(highest) + 1, UINT32_MAX);
        uint32_t next = 0;
        for (const StrokeGroup& g : groups)
            if (rank[g.paint.layer] == UINT32_MAX) rank[g.paint.layer] = next++;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return rank[groups[a].paint.layer] < rank[groups[b].paint.layer]; });
    }
    for (const size_t i : order) {
        paint(groups[i]);
        groups_->release(i);
    }
    groups_.reset();
}

}  // namespace lum::exporting
