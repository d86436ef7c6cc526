// The one place where the renderer calls the screen driver.
#include "render/screen_sink.h"

#include "screen/driver.h"
#include "screen/lines.h"

namespace lum::render {

void ScreenSink::polyline(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) {
    screen::drawPolyline(screen_, words, count, strideBytes);
}

void ScreenSink::polylineClipped(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) {
    screen::drawPolylineClipped(screen_, words, count, strideBytes);
}

void ScreenSink::dot(int16_t x, int16_t y) { screen::drawDot(screen_, x, y); }

void ScreenSink::setColour(uint8_t colour) { screen::setColour(screen_, colour); }

uint8_t ScreenSink::currentColour() const { return screen_.state.currentColour; }

void ScreenSink::setClipRect(const Rect16& clip) { screen_.clipRect = {clip[0], clip[1], clip[2], clip[3]}; }

screen::HitTestState ScreenSink::pickState() const { return screen_.hitTestState; }

void ScreenSink::setPickState(screen::HitTestState state) { screen_.hitTestState = state; }

}  // namespace lum::render
