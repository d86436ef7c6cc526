// Which group of strokes last inked each place of the output: a grid of square cells over the
// output, each holding the index of the latest group whose strokes come near it (within a
// margin for the line's width and its anti-aliased edge). A stroke may be drawn earlier, in an
// older group, when no group after that one comes near it: what lies on top of it is unchanged.
// A grid of no size is one cell: every stroke is near the latest group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "export/polyline_thinning.h"

namespace lum::exporting {

class InkGrid {
public:
    static constexpr int32_t NO_GROUP = -1;

    // An output of width x height units, strokes inking up to margin units from their line.
    InkGrid(double width, double height, double margin);

    // The latest group near the polyline (NO_GROUP if none); gathers the cells it comes near.
    int32_t latestNear(std::span<const OutputPoint> points);
    // Marks the cells gathered by the last latestNear as inked by group.
    void mark(int32_t group);

private:
    void gatherBox(double x0, double y0, double x1, double y1);
    int32_t column(double x) const;
    int32_t row(double y) const;
    template <class Visit>
    void forEachGathered(Visit&& visit);

    struct Box {
        int32_t c0, c1, r0, r1;  // columns and rows, both ends in
    };

    double cell_ = 1.0, perCell_ = 1.0;
    double margin_ = 0.0;
    int32_t columns_ = 1, rows_ = 1;
    int32_t latestMarked_ = NO_GROUP;  // what a grid of no size holds
    // Each cell's latest group plus one (0: none), from calloc: a large output's grid is mapped
    // only where strokes fall, and a small drawing's export does not fill megabytes it never
    // uses.
    struct Free {
        void operator()(int32_t* p) const { std::free(p); }
    };
    std::unique_ptr<int32_t[], Free> cells_;
    std::vector<Box> boxes_;  // the cells of the polyline asked about last
};

}  // namespace lum::exporting
