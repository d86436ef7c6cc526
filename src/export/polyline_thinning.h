// A polyline's vertices thinned for an output that resolves a given distance: an interior
// vertex is left out while every vertex left out since the last one kept lies within that
// distance of the straight segment drawn in their place, so the picture does not move.
#pragma once

#include <array>
#include <cstddef>

namespace lum::exporting {

struct OutputPoint {
    double x = 0, y = 0;
    bool operator==(const OutputPoint&) const = default;
};

// Distance of p from the segment a-b (from a when the segment has no length), and its square.
double distanceToSegment(OutputPoint p, OutputPoint a, OutputPoint b);
double squaredDistanceToSegment(OutputPoint p, OutputPoint a, OutputPoint b);

class PolylineThinner {
public:
    explicit PolylineThinner(double tolerance) : squaredTolerance_(tolerance * tolerance) {}

    // The polyline's first vertex: always kept (the caller has drawn it).
    void begin(OutputPoint first);
    // The next vertex; emit(point) is called for a vertex that must be kept.
    template <class Emit>
    void add(OutputPoint p, Emit&& emit) {
        if (!haveCandidate_) {
            candidate_ = p;
            haveCandidate_ = true;
            return;
        }
        if (skippedCount_ < skipped_.size() && coversSkipped(p)) {
            skipped_[skippedCount_++] = candidate_;
        } else {
            emit(candidate_);
            anchor_ = candidate_;
            skippedCount_ = 0;
        }
        candidate_ = p;
    }
    // The polyline's end: its last vertex is kept.
    template <class Emit>
    void end(Emit&& emit) {
        if (haveCandidate_) emit(candidate_);
        haveCandidate_ = false;
        skippedCount_ = 0;
    }

private:
    // Whether the segment from the anchor to p passes within the tolerance of the candidate and
    // of every vertex left out since the anchor.
    bool coversSkipped(OutputPoint p) const;

    // A bound on the vertices one segment stands for: each is checked at every step.
    static constexpr size_t MAX_SKIPPED = 32;

    double squaredTolerance_;
    OutputPoint anchor_;
    bool haveCandidate_ = false;
    OutputPoint candidate_;
    std::array<OutputPoint, MAX_SKIPPED> skipped_{};
    size_t skippedCount_ = 0;
};

}  // namespace lum::exporting
