// Lines and vertex chains.
//
// drawLine steps along the major axis and carries a 16-bit fixed-point fraction for the minor
// one; a carry out of 16 bits is a minor step. Pixels are written by read-modify-write through
// the bit mask (the read loads the latches, the write of 0xFF takes the colour from Enable
// Set/Reset and combines it under the Function Select), collecting the pixels that fall into one
// byte into one mask so that each byte is written once and XOR flips each pixel exactly once.
//
// drawPolylineClipped orders each segment left to right, clips in x, reorders top to bottom and
// clips in y; the comparisons are deliberately asymmetric (see the tests) and the arithmetic is
// 32-bit products with quotients truncated toward zero.
#include "screen/lines.h"

#include <cassert>
#include <cstdlib>
#include <utility>

#include "screen/driver.h"

namespace lum::screen {

namespace {

// Accumulates pixels into a byte mask and writes each byte once. One writer serves a whole
// chain: every segment ends by writing its last byte (so a pixel two segments share is written
// once by each, and XOR flips it twice as segment by segment), and the bit mask goes back to
// 0xFF once, after the last segment, instead of after each.
class PixelWriter {
public:
    explicit PixelWriter(Screen& screen)
        : screen_(screen),
          pitch_(screen.state.bytesPerRow),
          widthPx_(int32_t(screen.state.bytesPerRow) * 8),
          rows_(pageRows(screen.state)),
          base_(screen.state.drawPageBase),
          top_(screen.state.drawAreaTop),
          pageFits_(uint64_t(base_) + uint64_t(rows_) * pitch_ <= platform::Vga::PLANE_BYTES) {}
    PixelWriter(const PixelWriter&) = delete;
    PixelWriter& operator=(const PixelWriter&) = delete;

    ~PixelWriter() {
        if (used_) setBitMask(screen_, 0xFF);
    }

    void beginSegment() { used_ = true; }
    void endSegment() { flush(); }

    // Both points, and so every pixel of a segment between them, lie on the page.
    bool onPage(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        const int32_t w = widthPx_, r0 = y0 + top_, r1 = y1 + top_;
        return pageFits_ && uint32_t(x0) < uint32_t(w) && uint32_t(x1) < uint32_t(w) &&
               uint32_t(r0) < uint32_t(rows_) && uint32_t(r1) < uint32_t(rows_);
    }

    // (x, y) in drawing-area coordinates; pixels off the page are dropped.
    void set(int32_t x, int32_t y) {
        const int32_t row = y + top_;
        if (x < 0 || x >= widthPx_ || row < 0 || row >= rows_) return;
        const uint32_t offset = base_ + uint32_t(row) * pitch_ + uint32_t(x >> 3);
        if (offset >= platform::Vga::PLANE_BYTES) return;
        add(offset, x);
    }
    // set for a pixel known to lie on the page.
    void setOnPage(int32_t x, int32_t y) { add(base_ + uint32_t(y + top_) * pitch_ + uint32_t(x >> 3), x); }

private:
    void add(uint32_t offset, int32_t x) {
        if (offset != offset_) {
            flush();
            offset_ = offset;
        }
        mask_ = uint8_t(mask_ | (0x80 >> (x & 7)));
    }

    void flush() {
        if (mask_ == 0) return;
        screen_.vga.writeThroughBitMask(uint16_t(offset_), mask_, 0xFF);
        mask_ = 0;
    }

    Screen& screen_;
    uint32_t pitch_;
    int32_t widthPx_;
    int32_t rows_;
    uint32_t base_;
    int32_t top_;
    bool pageFits_;
    uint32_t offset_ = 0xFFFFFFFF;
    uint8_t mask_ = 0;
    bool used_ = false;
};

struct Point {
    int32_t x = 0, y = 0;
};

// The segment's pixels, each set by set (Checked) or by setOnPage.
template <bool Checked>
void stepLine(PixelWriter& pixels, Point a, Point b) {
    const auto put = [&pixels](int32_t x, int32_t y) {
        if constexpr (Checked) pixels.set(x, y);
        else
            pixels.setOnPage(x, y);
    };
    const int32_t dx = std::abs(b.x - a.x);
    const int32_t dy = std::abs(b.y - a.y);
    const int32_t sx = b.x >= a.x ? 1 : -1;
    const int32_t sy = b.y >= a.y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const uint32_t major = uint32_t(xMajor ? dx : dy);
    const uint32_t minor = uint32_t(xMajor ? dy : dx);
    pixels.beginSegment();
    if (major == 1) {
        // One step: the two ends (a carry happens exactly when minor is 1).
        put(a.x, a.y);
        put(b.x, b.y);
        pixels.endSegment();
        return;
    }
    // Ends are 16-bit coordinates, so minor << 16 fits 32 bits and a 32-bit division does.
    assert(minor <= 0xFFFF);
    const uint32_t frac = minor == major ? 0xFFFF : (minor << 16) / major;

    // Every step moves along the major axis, and also along the minor one on a carry. The
    // steps are chosen once, so the loop does not branch on the direction.
    const int32_t majorX = xMajor ? sx : 0, majorY = xMajor ? 0 : sy;
    const int32_t minorX = sx - majorX, minorY = sy - majorY;
    int32_t x = a.x, y = a.y;
    uint32_t accumulator = 0x8000;
    put(x, y);
    for (uint32_t i = 1; i <= major; ++i) {
        accumulator += frac;
        const int32_t carry = int32_t(accumulator >> 16);  // 0 or 1
        accumulator &= 0xFFFF;
        x += majorX + carry * minorX;
        y += majorY + carry * minorY;
        put(x, y);
    }
    pixels.endSegment();
}

// Pixels stay within the box of the ends: a segment whose ends lie on the page needs no test
// per pixel. A segment whose ends coincide sets that one pixel (a point, a full stop).
void drawLinePoints(PixelWriter& pixels, Point a, Point b) {
    if (pixels.onPage(a.x, a.y, b.x, b.y)) stepLine<false>(pixels, a, b);
    else
        stepLine<true>(pixels, a, b);
}

// Clips segment (a, b) to clipRect; false when nothing of it is left.
bool clipSegment(const ClipRect& clip, Point& a, Point& b) {
    if (a.x >= b.x) std::swap(a, b);
    const int64_t dx = b.x - a.x;
    const int64_t dy = b.y - a.y;
    if (dx == 0) {
        if (a.x < clip.xmin || a.x > clip.xmax) return false;
        if (a.y > b.y) std::swap(a, b);
        if (b.y < clip.ymin || a.y >= clip.ymax) return false;
        if (a.y < clip.ymin) a.y = clip.ymin;
        if (b.y > clip.ymax) b.y = clip.ymax;
        return true;
    }
    if (b.x < clip.xmin || a.x >= clip.xmax) return false;
    if (a.x < clip.xmin) {
        a.y += int32_t(int64_t(clip.xmin - a.x) * dy / dx);
        a.x = clip.xmin;
    }
    if (b.x >= clip.xmax) {
        b.y -= int32_t(int64_t(b.x - clip.xmax) * dy / dx);
        b.x = clip.xmax;
    }
    if (a.y >= b.y) std::swap(a, b);
    if (b.y < clip.ymin || a.y >= clip.ymax) return false;
    // dy is not 0 here: a chain with dy = 0 keeps a.y = b.y and was rejected by one of the tests
    // above whenever one of these two cuts would apply.
    if (a.y < clip.ymin) {
        a.x += int32_t(int64_t(clip.ymin - a.y) * dx / dy);
        a.y = clip.ymin;
    }
    if (b.y >= clip.ymax) {
        b.x -= int32_t(int64_t(b.y - clip.ymax) * dx / dy);
        b.y = clip.ymax;
    }
    return true;
}

// Vertex k of a chain held as int16 words, addressed by the byte stride as in memory; false when
// it lies (partly) beyond the span.
class WordVertices {
public:
    WordVertices(std::span<const int16_t> words, uint16_t stride) : words_(words), stride_(stride) {}
    bool read(uint32_t k, Point& p) const {
        const size_t at = size_t(k) * stride_;
        if (at + 4 > words_.size() * 2) return false;
        p.x = word(at);
        p.y = word(at + 2);
        return true;
    }

private:
    int16_t word(size_t byteOffset) const {
        if (byteOffset % 2 == 0) return words_[byteOffset / 2];
        const uint8_t lo = uint8_t(uint16_t(words_[byteOffset / 2]) >> 8);
        const uint8_t hi = uint8_t(words_[byteOffset / 2 + 1]);
        return int16_t(lo | (hi << 8));
    }

    std::span<const int16_t> words_;
    uint16_t stride_;
};

// A chain of int16 words at an even stride that lies wholly inside its span: read directly.
bool plainWords(std::span<const int16_t> words, uint16_t stride, uint16_t count) {
    return stride % 2 == 0 && count >= 1 && (size_t(count) - 1) * stride + 4 <= words.size() * 2;
}

void polylineOfWords(Screen& screen, const int16_t* words, size_t step, uint16_t count) {
    PixelWriter pixels(screen);
    const Point first{words[0], words[1]};
    Point a = first;
    bool drawn = false;
    for (uint32_t k = 1; k < count; ++k) {
        const int16_t* w = words + k * step;
        const Point b{w[0], w[1]};
        // A segment of coinciding ends inside the chain sets a pixel its neighbour sets.
        if (b.x != a.x || b.y != a.y) {
            drawLinePoints(pixels, a, b);
            drawn = true;
        }
        a = b;
    }
    if (!drawn) drawLinePoints(pixels, first, first);
}

template <class Vertices>
void polyline(Screen& screen, const Vertices& vertices, uint16_t count) {
    Point a, b;
    if (count < 2 || !vertices.read(0, a)) return;
    PixelWriter pixels(screen);
    const Point first = a;
    bool drawn = false;
    for (uint32_t k = 1; k < count; ++k) {
        if (!vertices.read(k, b)) break;
        // A segment of coinciding ends inside the chain sets a pixel its neighbour sets.
        if (b.x != a.x || b.y != a.y) {
            drawLinePoints(pixels, a, b);
            drawn = true;
        }
        a = b;
    }
    if (!drawn && count >= 2 && vertices.read(1, b)) drawLinePoints(pixels, first, first);
}

template <class Vertices>
void polylineClipped(Screen& screen, const Vertices& vertices, uint16_t count) {
    Point next;
    if (count < 2 || !vertices.read(0, next)) return;
    PixelWriter pixels(screen);
    for (uint32_t k = 1; k < count; ++k) {
        Point a = next;
        if (!vertices.read(k, next)) return;
        Point b = next;
        if (!clipSegment(screen.clipRect, a, b)) continue;
        if (screen.hitTestState != HIT_OFF) {
            screen.hitTestState = HIT_FOUND;
            return;
        }
        drawLinePoints(pixels, a, b);
    }
}

}  // namespace

void drawLine(Screen& screen, const LineSegment& segment) {
    PixelWriter pixels(screen);
    drawLinePoints(pixels, Point{segment.x1, segment.y1}, Point{segment.x2, segment.y2});
}

void drawPolyline(Screen& screen, std::span<const int16_t> vertices, uint16_t count, uint16_t strideBytes) {
    if (count >= 2 && plainWords(vertices, strideBytes, count))
        polylineOfWords(screen, vertices.data(), strideBytes / 2, count);
    else
        polyline(screen, WordVertices(vertices, strideBytes), count);
}

void drawPolylineClipped(Screen& screen, std::span<const int16_t> vertices, uint16_t count, uint16_t strideBytes) {
    polylineClipped(screen, WordVertices(vertices, strideBytes), count);
}

// What a PixelWriter does for a segment whose ends coincide, without building one: the page
// test of set, the byte written through its one-bit mask, and the bit mask back to 0xFF.
void drawDot(Screen& screen, int16_t x, int16_t y) {
    const ScreenState& state = screen.state;
    const int32_t row = int32_t(y) + int32_t(state.drawAreaTop);
    if (x >= 0 && x < int32_t(state.bytesPerRow) * 8 && row >= 0 && row < int32_t(pageRows(state))) {
        const uint32_t offset = uint32_t(state.drawPageBase) + uint32_t(row) * state.bytesPerRow + uint32_t(x >> 3);
        if (offset < platform::Vga::PLANE_BYTES)
            screen.vga.writeThroughBitMask(uint16_t(offset), uint8_t(0x80 >> (x & 7)), 0xFF);
    }
    setBitMask(screen, 0xFF);
}

}  // namespace lum::screen
