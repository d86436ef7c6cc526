// A viewer screen for ui tests: emulated VGA in mode 12h, a raster font whose glyphs can be read
// back from the planes, and input fed one event at a time from a list of steps.
//
// Glyph g (1..223) has the bits of g in its first row and a full bar in row 5; glyph 0 (codes
// 0-32) is blank; row 11 is always clear, so a cell's bottom row shows its background.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/fake_backend.h"
#include "platform/machine.h"
#include "platform/screen_text.h"
#include "screen/driver.h"
#include "screen/input.h"
#include "screen/text.h"
#include "ui/ui.h"

namespace lum::ui::test {

// Feeds one step (a key, a mouse movement, a change of the buttons) whenever the previous one
// has been taken by the program; once all are taken and the program waits, it asks to quit.
class StepBackend : public platform::FakeBackend {
public:
    StepBackend() { quitWhenIdle = false; }

    void move(int16_t dx, int16_t dy) { steps_.push_back({Kind::Motion, dx, dy, 0, 0}); }
    void buttons(uint16_t b) { steps_.push_back({Kind::Buttons, 0, 0, b, 0}); }
    void key(uint16_t word, uint8_t shift = 0) { steps_.push_back({Kind::Key, 0, 0, word, shift}); }
    // Press and release a button without moving.
    void click(uint16_t b) {
        buttons(b);
        buttons(0);
    }
    bool allTaken() const { return steps_.empty() && !pending(); }

    void pollInput(bool waiting) override {
        if (!pending() && !steps_.empty()) {
            const Step s = steps_.front();
            steps_.pop_front();
            switch (s.kind) {
                case Kind::Motion:
                    pushMotion(s.dx, s.dy);
                    motionPending_ = true;
                    break;
                case Kind::Buttons:
                    setButtons(s.value);
                    buttonPhase_ = 1;
                    break;
                case Kind::Key: pushKey(s.value, s.shift); break;
            }
        }
        FakeBackend::pollInput(waiting);
        if (waiting && allTaken()) requestQuit();
    }
    uint16_t mouseButtons() override {
        if (buttonPhase_ == 1) buttonPhase_ = 2;
        return FakeBackend::mouseButtons();
    }
    void takeMouseMotion(int16_t& dx, int16_t& dy) override {
        FakeBackend::takeMouseMotion(dx, dy);
        motionPending_ = false;
        if (buttonPhase_ == 2) buttonPhase_ = 0;
    }

private:
    enum class Kind { Motion, Buttons, Key };
    struct Step {
        Kind kind;
        int16_t dx, dy;
        uint16_t value;
        uint8_t shift;
    };
    bool pending() const { return keysQueued() > 0 || motionPending_ || buttonPhase_ != 0; }
    std::deque<Step> steps_;
    bool motionPending_ = false;
    int buttonPhase_ = 0;
};

inline std::vector<uint8_t> readableFont() {
    std::vector<uint8_t> font(size_t(screen::RASTER_FONT_GLYPHS) * screen::GLYPH_HEIGHT, 0);
    for (int g = 1; g < screen::RASTER_FONT_GLYPHS; ++g) {
        font[size_t(g) * 12] = uint8_t(g);
        font[size_t(g) * 12 + 5] = 0xFF;
    }
    return font;
}

inline int cellTop(int row) { return platform::textRowTop_px(row); }

struct UiRig {
    StepBackend backend;
    platform::Machine machine{backend};
    screen::Screen screen{machine};
    Ui ui{screen};
    std::vector<uint8_t> font = readableFont();

    UiRig() {
        screen::initGraphics(screen);
        screen::setRasterFont(screen, font);
        screen::mouseReset(screen);
    }

    uint8_t pixel(int x, int y) const { return machine.vga.pixelIndex(uint32_t(x), uint32_t(y)); }
    // The colour indexes of the screen pixels x0 <= x < x1, y0 <= y < y1, row by row.
    std::vector<uint8_t> pixels(int x0, int y0, int x1, int y1) const {
        std::vector<uint8_t> p;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) p.push_back(pixel(x, y));
        return p;
    }
    uint8_t cellBackground(int col, int row) const { return pixel(8 * col, cellTop(row) + 11); }
    uint8_t cellForeground(int col, int row) const { return pixel(8 * col, cellTop(row) + 5); }
    // The character shown in a cell whose top-left pixel is (x, y) on the screen.
    char charAt(int x, int y) const {
        const uint8_t background = pixel(x, y + 11);
        uint8_t bits = 0;
        for (int i = 0; i < 8; ++i)
            if (pixel(x + i, y) != background) bits |= uint8_t(0x80 >> i);
        return bits == 0 ? ' ' : char(bits + 32);
    }
    std::string textAtPixel(int x, int y, int count) const {
        std::string s;
        for (int i = 0; i < count; ++i) s.push_back(charAt(x + 8 * i, y));
        return s;
    }
    std::string cells(int col, int row, int count) const { return textAtPixel(8 * col, cellTop(row), count); }
    std::string rowText(int row) const { return cells(0, row, 80); }

    // Moves the cursor from where it is to (x, y) in drawing-area pixels, in one step.
    void moveTo(int x, int y) {
        backend.move(int16_t(x - plannedX_), int16_t(y - plannedY_));
        plannedX_ = x;
        plannedY_ = y;
    }
    // Puts the cursor at (x, y) at once, without an event.
    void placeCursor(int x, int y) {
        screen.input.cursorX = int16_t(x);
        screen.input.cursorY = int16_t(y);
        screen.input.cursorCol = uint8_t(x / 8);
        screen.input.cursorRow = uint8_t((y + 10) / 12);
        plannedX_ = x;
        plannedY_ = y;
    }
    // Cursor position of the middle of a text cell.
    static int cellX(int col) { return 8 * col + 4; }
    static int cellY(int row) { return row == 0 ? 0 : 12 * row - 4; }

private:
    int plannedX_ = platform::INITIAL_CURSOR_X;
    int plannedY_ = platform::INITIAL_CURSOR_Y;
};

}  // namespace lum::ui::test
