// Where the renderer's polylines and colours go: the screen driver (ScreenSink) or, in tests,
// a recorder (RecordingSink).
#pragma once

#include <cstdint>
#include <span>

#include "render/render_view.h"
#include "screen/screen.h"

namespace lum::render {

class Sink {
public:
    virtual ~Sink() = default;

    // A chain of `count` vertices: vertex k is the int16 pair at words[k * strideBytes / 2].
    // The span ends at the point buffer's end; vertices beyond it are never passed.
    virtual void polyline(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) = 0;
    // The same clipped to the clip rectangle; in pick state (ARMED) draws nothing and sets
    // FOUND when a segment reaches the clip rectangle.
    virtual void polylineClipped(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) = 0;
    // The one pixel an unclipped run of vertices all at (x, y) sets: that run as its first
    // segment alone. A sink may set the pixel directly; it must set the same one.
    virtual void dot(int16_t x, int16_t y) {
        const int16_t words[4] = {x, y, x, y};
        polyline(words, 2, 4);
    }

    virtual void setColour(uint8_t colour) = 0;
    virtual uint8_t currentColour() const = 0;

    // xmin, ymin, xmax, ymax
    virtual void setClipRect(const Rect16& clip) = 0;

    // The screen this sink draws on, for the parallel draw (its workers draw on copies of it and
    // their pixels are composed back); null where the sink draws elsewhere: those passes run
    // on one thread.
    virtual screen::Screen* drawnScreen() { return nullptr; }

    // The pick state of the clipped polyline, as the screen driver has it.
    virtual screen::HitTestState pickState() const = 0;
    virtual void setPickState(screen::HitTestState state) = 0;
};

}  // namespace lum::render
