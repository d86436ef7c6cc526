// The strokes of one page gathered into as few paths as keep the picture. A polyline joins the
// earliest group drawn with the same paint (layer, colour, stroke or fill) that no later group
// inks near it (InkGrid); else it begins a new group. Drawing the groups in order
// then shows what drawing the polylines in order shows, with one path where there were
// thousands: an SVG or PDF keeps a path's style once, and cairo's surfaces keep each path.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "export/ink_grid.h"
#include "export/polyline_thinning.h"

namespace lum::exporting {

enum class PaintKind : uint8_t { Stroke, Fill };

// What the last subpath of a group is: a line, which a stroke that begins at its end goes on;
// dots in a row, which a dot near its end goes on; or neither.
enum class SubpathTail : uint8_t { Closed, Line, Dots };

// How dots are gathered: a round dot within `reach` of the last of a row of dots of its group
// goes on that row as a line (the stroke between two discs this close adds a sliver at most a
// sixth of the line's width deep), and a row that goes straight on within
// `tolerance` moves its end instead of adding a vertex. reach 0: every dot stands alone.
struct DotRows {
    double reach = 0.0;
    double tolerance = 0.0;
};

struct Paint {
    uint16_t layer = 0;
    uint8_t colour = 0;
    PaintKind kind = PaintKind::Stroke;
    bool operator==(const Paint&) const = default;
};

struct StrokeGroup {
    Paint paint;
    std::vector<float> xy;                   // the vertices, x and y in turn
    std::vector<uint32_t> subpathStarts;     // the first vertex of each subpath
    SubpathTail tail = SubpathTail::Closed;  // what may go on from the last subpath
    uint32_t vertexCount() const { return uint32_t(xy.size() / 2); }
};

// A dot's place: dots of one group in one cell are drawn once (a dot a line wide covers its
// neighbours).
struct DotCell {
    int64_t x = 0, y = 0;
};

// A set of (group, cell) pairs, open addressing: a large drawing has hundreds of thousands of
// dots, which a node-based set would hold in tens of megabytes.
class DotCells {
public:
    // Whether the pair was new.
    bool insert(uint32_t group, DotCell cell);
    void clear();

private:
    void place(uint64_t key);

    static constexpr uint64_t EMPTY = ~uint64_t(0);
    std::vector<uint64_t> slots_;
    std::vector<uint32_t> taken_;  // the slots in use
};

class StrokeGroups {
public:
    // An output of width x height units; strokes ink up to margin units from their line (a row
    // of dots up to half its reach more).
    StrokeGroups(double width, double height, double margin, DotRows rows = {})
        : ink_(width, height, margin + rows.reach / 2), rows_(rows) {}

    // Adds a subpath (at least one vertex) drawn with paint. A dot (drawn as a segment of no
    // length, or as a short one) may name its cell: it is left out where its group has a dot
    // there already. Returns whether it was added.
    bool add(const Paint& paint, std::span<const OutputPoint> points);
    bool addDot(const Paint& paint, std::span<const OutputPoint> points, const DotCell* cell);

    const std::vector<StrokeGroup>& groups() const { return groups_; }
    // Lets go of a group's vertices once drawn; what joins it later begins anew.
    void release(size_t group);
    // Forgets where the dots are: a dot may be drawn again where one was.
    void forgetDots() { dots_.clear(); }

private:
    bool add(const Paint& paint, std::span<const OutputPoint> points, bool dot, const DotCell* cell);
    bool goesOnRow(StrokeGroup& group, OutputPoint dot) const;
    static uint32_t paintKey(const Paint& p) {
        return uint32_t(p.layer) << 16 | uint32_t(p.colour) << 8 | uint32_t(p.kind);
    }

    InkGrid ink_;
    DotRows rows_;
    std::vector<StrokeGroup> groups_;
    std::unordered_map<uint32_t, std::vector<uint32_t>> groupsByPaint_;  // in the order made
    DotCells dots_;
};

}  // namespace lum::exporting
