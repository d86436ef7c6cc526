// A sink that records what the renderer sends: every polyline with its vertices, its colour
// and whether it was clipped, and every colour change. In pick state it tests the segments
// against the clip rectangle (inclusive edges) instead of recording them.
#pragma once

#include <array>
#include <vector>

#include "render/sink.h"

namespace lum::render {

struct RecordedPolyline {
    std::vector<std::array<int16_t, 2>> vertices;
    uint8_t colour = 0;
    bool clipped = false;
};

class RecordingSink final : public Sink {
public:
    void polyline(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) override;
    void polylineClipped(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) override;
    void setColour(uint8_t colour) override;
    uint8_t currentColour() const override { return colour_; }
    void setClipRect(const Rect16& clip) override { clip_ = clip; }
    screen::HitTestState pickState() const override { return pickState_; }
    void setPickState(screen::HitTestState state) override { pickState_ = state; }

    void clear();

    std::vector<RecordedPolyline> polylines;
    std::vector<uint8_t> colourChanges;
    Rect16 clip() const { return clip_; }

private:
    void record(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes, bool clipped);

    uint8_t colour_ = 0;
    screen::HitTestState pickState_ = screen::HIT_OFF;
    Rect16 clip_{};
};

}  // namespace lum::render
