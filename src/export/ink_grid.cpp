#include "export/ink_grid.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace lum::exporting {
namespace {

// Cells a few output units wide; fewer, larger ones on a very large output. Larger cells keep
// more strokes apart than need be, which costs groups, never the picture.
constexpr double MIN_CELL = 2.0;
constexpr double MAX_CELLS = 1 << 22;

}  // namespace

InkGrid::InkGrid(double width, double height, double margin) : margin_(margin) {
    if (!(width > 0 && height > 0)) return;
    cell_ = std::max(MIN_CELL, std::sqrt(width * height / MAX_CELLS));
    perCell_ = 1.0 / cell_;
    columns_ = int32_t(std::ceil(width / cell_)) + 1;
    rows_ = int32_t(std::ceil(height / cell_)) + 1;
    cells_.reset(static_cast<int32_t*>(std::calloc(size_t(columns_) * size_t(rows_), sizeof(int32_t))));
    if (!cells_) throw std::bad_alloc();
}

// Places off the output fall into its edge cells: nearer together than they are, never apart.
int32_t InkGrid::column(double x) const {
    const double c = x * perCell_;
    return c > 0 ? (c < columns_ - 1 ? int32_t(c) : columns_ - 1) : 0;
}
int32_t InkGrid::row(double y) const {
    const double r = y * perCell_;
    return r > 0 ? (r < rows_ - 1 ? int32_t(r) : rows_ - 1) : 0;
}

void InkGrid::gatherBox(double x0, double y0, double x1, double y1) {
    boxes_.push_back({column(std::min(x0, x1) - margin_), column(std::max(x0, x1) + margin_),
                      row(std::min(y0, y1) - margin_), row(std::max(y0, y1) + margin_)});
}

template <class Visit>
void InkGrid::forEachGathered(Visit&& visit) {
    for (const Box& box : boxes_)
        for (int32_t r = box.r0; r <= box.r1; ++r) {
            int32_t* row = &cells_[size_t(r) * size_t(columns_)];
            for (int32_t c = box.c0; c <= box.c1; ++c) visit(row[c]);
        }
}

int32_t InkGrid::latestNear(std::span<const OutputPoint> points) {
    boxes_.clear();
    if (!cells_) return latestMarked_;
    if (points.empty()) return NO_GROUP;
    // A small polyline (most of a dense drawing's are) in one box.
    OutputPoint low = points[0], high = points[0];
    for (const OutputPoint& p : points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    if (high.x - low.x <= 2 * cell_ && high.y - low.y <= 2 * cell_) {
        gatherBox(low.x, low.y, high.x, high.y);
    } else {
        for (size_t k = 1; k < points.size(); ++k) {
            const OutputPoint a = points[k - 1], b = points[k];
            // A long segment in pieces about a cell long: the boxes of the pieces follow a
            // slanted line where the box of the whole would cover a square.
            const double length = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
            const auto pieces = std::isfinite(length) ? size_t(std::clamp(std::ceil(length / cell_), 1.0, 1e6)) : 1;
            for (size_t i = 0; i < pieces; ++i) {
                const double t0 = double(i) / double(pieces), t1 = double(i + 1) / double(pieces);
                gatherBox(a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0, a.x + (b.x - a.x) * t1,
                          a.y + (b.y - a.y) * t1);
            }
        }
    }
    int32_t latest = 0;
    forEachGathered([&](int32_t& cell) { latest = std::max(latest, cell); });
    return latest - 1;
}

void InkGrid::mark(int32_t group) {
    latestMarked_ = std::max(latestMarked_, group);
    forEachGathered([&](int32_t& cell) { cell = std::max(cell, group + 1); });
}

}  // namespace lum::exporting
