#include "export/stroke_groups.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace lum::exporting {
namespace {

// A key holds a group number and a cell's column and row: dots past what it holds (a millionth
// group, a cell two million units off) are drawn without looking.
constexpr int CELL_BITS = 22;
constexpr uint64_t CELL_MASK = (uint64_t(1) << CELL_BITS) - 1;
constexpr uint32_t MAX_DOT_GROUPS = uint32_t(1) << (64 - 2 * CELL_BITS);
constexpr int64_t MAX_DOT_CELL = int64_t(1) << (CELL_BITS - 1);

bool keyHolds(uint32_t group, DotCell cell) {
    return group < MAX_DOT_GROUPS && cell.x > -MAX_DOT_CELL && cell.x < MAX_DOT_CELL && cell.y > -MAX_DOT_CELL &&
           cell.y < MAX_DOT_CELL;
}

// A slot for the key among `slots` (a power of two): the high bits of a Fibonacci product, where
// every bit of the key counts.
size_t slotOf(uint64_t key, size_t slots) {
    return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(slots)));
}

uint64_t dotKey(uint32_t group, DotCell cell) {
    return uint64_t(group) << (2 * CELL_BITS) ^ (uint64_t(cell.x) & CELL_MASK) << CELL_BITS ^
           (uint64_t(cell.y) & CELL_MASK);
}

}  // namespace

bool DotCells::insert(uint32_t group, DotCell cell) {
    if ((taken_.size() + 1) * 2 > slots_.size()) {
        std::vector<uint64_t> old(std::max<size_t>(1024, slots_.size() * 2), EMPTY);
        old.swap(slots_);
        taken_.clear();
        for (const uint64_t key : old)
            if (key != EMPTY) place(key);
    }
    const uint64_t key = dotKey(group, cell);
    for (size_t at = slotOf(key, slots_.size()); slots_[at] != EMPTY; at = (at + 1) & (slots_.size() - 1))
        if (slots_[at] == key) return false;
    place(key);
    return true;
}

void DotCells::place(uint64_t key) {
    size_t at = slotOf(key, slots_.size());
    while (slots_[at] != EMPTY) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = key;
    taken_.push_back(uint32_t(at));
}

// Cleared often while small (a page drawn in order forgets its dots at each path): only the
// slots taken are emptied.
void DotCells::clear() {
    for (const uint32_t at : taken_) slots_[at] = EMPTY;
    taken_.clear();
}

bool StrokeGroups::add(const Paint& paint, std::span<const OutputPoint> points) {
    return add(paint, points, false, nullptr);
}

bool StrokeGroups::addDot(const Paint& paint, std::span<const OutputPoint> points, const DotCell* cell) {
    return add(paint, points, true, cell);
}

bool StrokeGroups::add(const Paint& paint, std::span<const OutputPoint> points, bool dot, const DotCell* cell) {
    if (points.empty()) return false;
    const int32_t near = ink_.latestNear(points);
    // Groups after `near` ink nowhere near the polyline: it may join any group from `near` on.
    std::vector<uint32_t>& same = groupsByPaint_[paintKey(paint)];
    const auto earliest = std::lower_bound(same.begin(), same.end(), uint32_t(std::max(near, 0)));
    int32_t group;
    if (earliest != same.end()) {
        group = int32_t(*earliest);
    } else {
        group = int32_t(groups_.size());
        groups_.push_back({paint, {}, {}});
        same.push_back(uint32_t(group));
    }
    if (cell && keyHolds(uint32_t(group), *cell) && !dots_.insert(uint32_t(group), *cell)) return false;
    ink_.mark(group);

    StrokeGroup& g = groups_[size_t(group)];
    const bool round = points.size() == 2 && points[0] == points[1];
    if (dot && round && g.tail == SubpathTail::Dots && goesOnRow(g, points[0])) return true;
    size_t from = 0;
    // A stroke that begins where the group's last one ended goes on from there.
    if (g.tail == SubpathTail::Line && !dot && g.xy[g.xy.size() - 2] == float(points[0].x) &&
        g.xy.back() == float(points[0].y))
        from = 1;
    else
        g.subpathStarts.push_back(g.vertexCount());
    g.tail = paint.kind == PaintKind::Fill ? SubpathTail::Closed
             : !dot                        ? SubpathTail::Line
             : round && rows_.reach > 0    ? SubpathTail::Dots
                                           : SubpathTail::Closed;
    for (size_t k = from; k < points.size(); ++k) {
        g.xy.push_back(float(points[k].x));
        g.xy.push_back(float(points[k].y));
    }
    return true;
}

bool StrokeGroups::goesOnRow(StrokeGroup& g, OutputPoint dot) const {
    const size_t n = g.xy.size();
    const OutputPoint last{g.xy[n - 2], g.xy[n - 1]};
    const double dx = dot.x - last.x, dy = dot.y - last.y;
    if (dx * dx + dy * dy > rows_.reach * rows_.reach) return false;
    const uint32_t vertices = g.vertexCount() - g.subpathStarts.back();
    const OutputPoint before{g.xy[n - 4], g.xy[n - 3]};
    // A lone dot is a segment of no length: its end moves. So does the end of a row the dot
    // goes straight on from.
    const bool lone = vertices == 2 && before == last;
    // A dot the row's last segment passes over is drawn already.
    const double tolerance2 = rows_.tolerance * rows_.tolerance;
    if (!lone && squaredDistanceToSegment(dot, before, last) <= tolerance2) return true;
    const bool straightOn = !lone &&
                            (dot.x - last.x) * (last.x - before.x) + (dot.y - last.y) * (last.y - before.y) > 0 &&
                            squaredDistanceToSegment(last, before, dot) <= tolerance2;
    if (!lone && !straightOn) {
        g.xy.push_back(float(dot.x));
        g.xy.push_back(float(dot.y));
        return true;
    }
    g.xy[n - 2] = float(dot.x);
    g.xy[n - 1] = float(dot.y);
    return true;
}

void StrokeGroups::release(size_t group) {
    std::vector<float>().swap(groups_[group].xy);
    std::vector<uint32_t>().swap(groups_[group].subpathStarts);
    groups_[group].tail = SubpathTail::Closed;
}

}  // namespace lum::exporting
