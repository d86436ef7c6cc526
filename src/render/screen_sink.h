// The sink that draws through the screen driver.
#pragma once

#include "render/sink.h"
#include "screen/screen.h"

namespace lum::render {

class ScreenSink final : public Sink {
public:
    explicit ScreenSink(screen::Screen& screen) : screen_(screen) {}

    void polyline(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) override;
    void polylineClipped(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) override;
    void dot(int16_t x, int16_t y) override;
    void setColour(uint8_t colour) override;
    uint8_t currentColour() const override;
    void setClipRect(const Rect16& clip) override;
    screen::Screen* drawnScreen() override { return &screen_; }
    screen::HitTestState pickState() const override;
    void setPickState(screen::HitTestState state) override;

private:
    screen::Screen& screen_;
};

}  // namespace lum::render
