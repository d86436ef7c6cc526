/*
 * Measures how far points lie from a segment and, with that, decides whether one segment may stand
 * for the vertices a thinned polyline skips.
 */
#include "export/polyline_thinning.h"

#include <algorithm>
#include <cmath>

namespace lum::exporting {

double squaredDistanceToSegment(OutputPoint p, OutputPoint a, OutputPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // Where p projects onto the line, 0 at a and 1 at b; clamped, a point past an end is measured
    // to that end.
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return ex * ex + ey * ey;
}

double distanceToSegment(OutputPoint p, OutputPoint a, OutputPoint b) {
    return std::sqrt(squaredDistanceToSegment(p, a, b));
}

void PolylineThinner::begin(OutputPoint first) {
    anchor_ = first;
    haveCandidate_ = false;
    skippedCount_ = 0;
}

// The candidate is tested apart, since add puts it in skipped_ only after this returns true.
bool PolylineThinner::coversSkipped(OutputPoint p) const {
    if (squaredDistanceToSegment(candidate_, anchor_, p) > squaredTolerance_) return false;
    for (size_t i = 0; i < skippedCount_; ++i)
        if (squaredDistanceToSegment(skipped_[i], anchor_, p) > squaredTolerance_) return false;
    return true;
}

}  // namespace lum::exporting
