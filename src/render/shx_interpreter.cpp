// The SHX shape interpreter.
//
// Each character's shape bytes are run by a small machine: pen position in doubled
// shape units (so the half steps of the odd vector directions stay exact for integer scales),
// pen up or down, the run of vertices recorded in the current stroke, a scale factor kept as an
// exact fraction (codes 3 and 4), and a stack of 8 positions. A recorded vertex is the position
// times 0.5 / above, so the font's cap height comes out as 1.0.
//
// The shape byte language is dwg/shx_opcodes.h; code 14 ("vertical text only") skips the next
// command, operands and all, and arcs are recorded as chords.
//
// Two rules of the character boundary are kept as the viewer always drew: x and the pen state
// carry over to the next character while y, the scale and the stack start afresh, and a vector
// directly before the end byte is not executed.
#include "render/shx_interpreter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>
#include <span>

#include "dwg/shx_opcodes.h"

namespace lum::render {

namespace {

constexpr double SQRT_HALF = 0.70710678118654752440;
// Unit vectors of the octant boundaries, exact where they are exact.
constexpr std::array<std::array<double, 2>, 8> OCTANT_DIRECTIONS = {{
    {1, 0},
    {SQRT_HALF, SQRT_HALF},
    {0, 1},
    {-SQRT_HALF, SQRT_HALF},
    {-1, 0},
    {-SQRT_HALF, -SQRT_HALF},
    {0, -1},
    {SQRT_HALF, -SQRT_HALF},
}};

// A scale factor beyond this (numerator or denominator) is not applied.
constexpr int64_t SCALE_LIMIT = int64_t(1) << 31;

double degreesToRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }

struct Machine {
    std::span<const uint8_t> image;
    const dwg::ShxFont& font;
    StrokeTarget* target;
    float k = 0.0f;

    double x = 0.0, y = 0.0;  // doubled shape units
    bool penDown = false;
    uint32_t run = 0;
    int64_t scaleNum = 1, scaleDen = 1;
    std::array<std::array<double, 2>, SHX_STACK_DEPTH> stack{};
    int stackSize = 0;
    int subshapeCalls = 0;
    // What the current character depended on, for the glyph cache.
    size_t lastRead = 0;
    bool calledSubshape = false;

    uint8_t at(size_t p) {
        lastRead = std::max(lastRead, p);
        return p < image.size() ? image[p] : 0;
    }
    // v * 1 / 1 is v: the common unscaled case skips the division.
    double scaled(double v) const {
        return scaleNum == 1 && scaleDen == 1 ? v : v * double(scaleNum) / double(scaleDen);
    }

    void record() {
        if (run >= MAX_STROKE_VERTICES) return;
        target->vertex(float(x) * k, float(y) * k, run);
        ++run;
    }
    void moveBy(double dx, double dy) {
        x += dx;
        y += dy;
        if (penDown) record();
    }
    void setScale(int64_t num, int64_t den) {
        if (num >= SCALE_LIMIT || den >= SCALE_LIMIT) return;
        const int64_t g = std::gcd(num, den);
        scaleNum = g ? num / g : num;
        scaleDen = g ? den / g : den;
        if (scaleDen == 0) scaleDen = 1;
    }

    // An arc about (cx, cy) of radius r from angle a0 through sweep (radians), ending exactly
    // at (ex, ey).
    void arcTo(double cx, double cy, double r, double a0, double sweep, double ex, double ey) {
        const double step = degreesToRadians(SHX_ARC_STEP_DEGREES);
        const int segments = std::max(1, int(std::ceil(std::fabs(sweep) / step - 1e-9)));
        // Chord ends by turning the radius vector one step at a time: one sine and cosine per
        // arc instead of per point (text is the bulk of many drawings).
        const double turn = sweep / segments;
        const double turnCos = std::cos(turn), turnSin = std::sin(turn);
        double ux = std::cos(a0), uy = std::sin(a0);
        for (int i = 1; i < segments; ++i) {
            const double nx = ux * turnCos - uy * turnSin;
            uy = ux * turnSin + uy * turnCos;
            ux = nx;
            x = cx + r * ux;
            y = cy + r * uy;
            if (penDown) record();
        }
        x = ex;
        y = ey;
        if (penDown) record();
    }

    // Code 10 (fraction false) and 11: arcs given by octants.
    void octantArc(double radius, uint8_t octants, double startOffset, double endOffset) {
        const bool clockwise = octants & 0x80;
        const int s = (octants >> 4) & 7;
        const int c = (octants & 7) == 0 ? 8 : (octants & 7);
        const double r = 2.0 * scaled(radius);
        const double sign = clockwise ? -1.0 : 1.0;
        const double a0 = degreesToRadians(s * 45.0 + sign * startOffset * 45.0 / 256.0);
        const double a1Degrees = endOffset == 0 ? (s + sign * c) * 45.0
                                                : (s + sign * (c - 1)) * 45.0 + sign * endOffset * 45.0 / 256.0;
        const double a1 = degreesToRadians(a1Degrees);
        double ux0 = std::cos(a0), uy0 = std::sin(a0);
        if (startOffset == 0) {
            ux0 = OCTANT_DIRECTIONS[s][0];
            uy0 = OCTANT_DIRECTIONS[s][1];
        }
        double ux1 = std::cos(a1), uy1 = std::sin(a1);
        if (endOffset == 0) {
            const int e = ((s + int(sign) * c) % 8 + 8) % 8;
            ux1 = OCTANT_DIRECTIONS[e][0];
            uy1 = OCTANT_DIRECTIONS[e][1];
        }
        const double cx = x - r * ux0, cy = y - r * uy0;
        arcTo(cx, cy, r, a0, a1 - a0, cx + r * ux1, cy + r * uy1);
    }

    // Code 12 and each step of 13: to (x + dx, y + dy) bulging by bulge / 127 (the tangent of a
    // quarter of the included angle; negative is clockwise).
    void bulgeArc(int8_t dxByte, int8_t dyByte, int8_t bulge) {
        const double dx = 2.0 * scaled(dxByte), dy = 2.0 * scaled(dyByte);
        const double ex = x + dx, ey = y + dy;
        const double chord = std::hypot(dx, dy);
        if (bulge == 0 || chord == 0.0) {
            moveBy(dx, dy);
            return;
        }
        const double sweep = 4.0 * std::atan(double(bulge) / 127.0);
        const double toCentre = (chord / 2.0) / std::tan(sweep / 2.0);
        const double cx = (x + ex) / 2.0 - dy / chord * toCentre;
        const double cy = (y + ey) / 2.0 + dx / chord * toCentre;
        const double r = std::hypot(x - cx, y - cy);
        arcTo(cx, cy, r, std::atan2(y - cy, x - cx), sweep, ex, ey);
    }

    // Index entry of shape number `number`, 0 when the font has none.
    uint32_t findShape(uint16_t number) const {
        const uint32_t count = font.shapeCount();
        for (uint32_t e = 1; e < count; ++e)
            if (font.shapeNumber(e) == number) return e;
        return 0;
    }

    // Runs shape bytes from p up to the end of the shape. Each command steps p past its
    // operands with a constant length, so the switch stays one jump per command.
    void execute(size_t p, int nesting) {
        using namespace dwg;
        while (p < image.size()) {
            const uint8_t code = at(p);
            switch (code) {
                case SHAPE_END: return;
                case SHAPE_PEN_DOWN:
                    penDown = true;
                    run = 0;
                    record();
                    p += 1 + shapeOperandBytes(SHAPE_PEN_DOWN);
                    break;
                case SHAPE_PEN_UP:
                    if (penDown && run > 0) target->stroke(run);
                    penDown = false;
                    run = 0;
                    p += 1 + shapeOperandBytes(SHAPE_PEN_UP);
                    break;
                case SHAPE_DIVIDE_SCALE: {
                    const uint8_t d = at(p + 1);
                    if (d != 0) setScale(scaleNum, scaleDen * d);
                    p += 1 + shapeOperandBytes(SHAPE_DIVIDE_SCALE);
                    break;
                }
                case SHAPE_MULTIPLY_SCALE:
                    setScale(scaleNum * at(p + 1), scaleDen);
                    p += 1 + shapeOperandBytes(SHAPE_MULTIPLY_SCALE);
                    break;
                case SHAPE_PUSH:
                    if (stackSize < SHX_STACK_DEPTH) stack[stackSize++] = {x, y};
                    p += 1 + shapeOperandBytes(SHAPE_PUSH);
                    break;
                case SHAPE_POP:
                    if (stackSize > 0) {
                        --stackSize;
                        y = stack[stackSize][1];
                        x = stack[stackSize][0];
                    }
                    p += 1 + shapeOperandBytes(SHAPE_POP);
                    break;
                case SHAPE_SUBSHAPE: {
                    calledSubshape = true;
                    const uint32_t entry = findShape(at(p + 1));
                    if (entry != 0 && nesting < SHX_SUBSHAPE_DEPTH && subshapeCalls++ < SHX_SUBSHAPE_CALLS)
                        execute(font.shapeBytesOffset(entry), nesting + 1);
                    p += 1 + shapeOperandBytes(SHAPE_SUBSHAPE);
                    break;
                }
                case SHAPE_MOVE:
                    moveBy(2.0 * scaled(int8_t(at(p + 1))), 2.0 * scaled(int8_t(at(p + 2))));
                    p += 1 + shapeOperandBytes(SHAPE_MOVE);
                    break;
                case SHAPE_MOVES:
                    p += 1;
                    while (p < image.size()) {
                        const int8_t dx = int8_t(at(p)), dy = int8_t(at(p + 1));
                        p += 2;
                        if (dx == 0 && dy == 0) break;
                        moveBy(2.0 * scaled(dx), 2.0 * scaled(dy));
                    }
                    break;
                case SHAPE_OCTANT_ARC:
                    octantArc(at(p + 1), at(p + 2), 0, 0);
                    p += 1 + shapeOperandBytes(SHAPE_OCTANT_ARC);
                    break;
                case SHAPE_FRACTION_ARC:
                    octantArc(at(p + 3) * 256.0 + at(p + 4), at(p + 5), at(p + 1), at(p + 2));
                    p += 1 + shapeOperandBytes(SHAPE_FRACTION_ARC);
                    break;
                case SHAPE_BULGE_ARC:
                    bulgeArc(int8_t(at(p + 1)), int8_t(at(p + 2)), int8_t(at(p + 3)));
                    p += 1 + shapeOperandBytes(SHAPE_BULGE_ARC);
                    break;
                case SHAPE_BULGE_ARCS:
                    p += 1;
                    while (p < image.size()) {
                        const int8_t dx = int8_t(at(p)), dy = int8_t(at(p + 1));
                        if (dx == 0 && dy == 0) {
                            p += 2;
                            break;
                        }
                        bulgeArc(dx, dy, int8_t(at(p + 2)));
                        p += 3;
                    }
                    break;
                case SHAPE_VERTICAL_ONLY:
                    // Skipped unread but for its length; the glyph cache compares those bytes too.
                    p += 1 + shapeCommandBytes(image, p + 1, SHX_SUBSHAPE_DEPTH);
                    lastRead = std::max(lastRead, p - 1);
                    break;
                case SHAPE_NOTHING: p += 1; break;
                default: {
                    // A vector directly before the end byte is not executed.
                    if (at(p + 1) == 0) return;
                    const double length = 2.0 * scaled(code >> 4);
                    const auto& step = dwg::SHAPE_VECTOR_STEPS[code & 0x0F];
                    moveBy(length * step[0] / 2.0, length * step[1] / 2.0);
                    p += 1;
                    break;
                }
            }
        }
    }
};

// Passes strokes on to the real target and records them.
class RecordingStrokes final : public StrokeTarget {
public:
    RecordingStrokes(StrokeTarget& target, ShxGlyphRun& run) : target_(target), run_(run) {}
    // Vertices into consecutive slots join the batch before them.
    void vertex(float x, float y, uint32_t slot) override {
        target_.vertex(x, y, slot);
        auto& events = run_.events;
        if (events.empty() || events.back().stroke || events.back().slot + events.back().count != slot)
            events.push_back({uint32_t(run_.xy.size() / 2), 0, slot, false});
        ++events.back().count;
        run_.xy.push_back(x);
        run_.xy.push_back(y);
    }
    void stroke(uint32_t count) override {
        target_.stroke(count);
        run_.events.push_back({0, count, 0, true});
    }

private:
    StrokeTarget& target_;
    ShxGlyphRun& run_;
};

// The cached run still describes this character: same font bytes, size and scale.
bool runMatches(const ShxGlyphRun& run, const dwg::ShxFont& font, uint32_t start, float k) {
    if (run.start != start || run.imageBytes != font.image.size() || run.k != k) return false;
    if (start + run.bytes.size() > font.image.size()) return false;
    return std::memcmp(font.image.data() + start, run.bytes.data(), run.bytes.size()) == 0;
}

// 0.5 / above: glyph units of the machine's doubled shape units; 0 when the font draws nothing
// (no index, or an `above` of 0 or not finite).
float drawingScale(const dwg::ShxFont& font) {
    if (font.image.size() <= dwg::SHX_INDEX_OFFSET) return 0.0f;
    const float above = font.above();
    if (!(above != 0.0f) || !std::isfinite(above)) return 0.0f;
    return 0.5f / above;
}

// Definition entry of character c (0, 1, 2 are the last three shapes); -1 when the font has
// none to draw it with.
int definitionEntry(int c, int count) {
    int idx = c < 3 ? c + count - 4 : c - 31;
    if (idx < 0 || idx > count - 2) idx = 1;
    // Entry idx of the table is definition idx + 1; a font with fewer than three shapes has no
    // space to fall back on.
    return idx + 1 >= count ? -1 : idx + 1;
}

// Sends a cached run's strokes as the character sent them.
void replayRun(const ShxGlyphRun& run, StrokeTarget& target) {
    for (const ShxGlyphRun::Event& e : run.events) {
        if (e.stroke) target.stroke(e.count);
        else
            target.vertices(run.xy.data() + 2 * size_t(e.first), e.count, e.slot);
    }
}

// The cached run for this character at this pen x and state, or null.
const ShxGlyphRun* cachedRun(const ShxGlyphCache& cache, const dwg::ShxFont& font, const ShxGlyphKey& key,
                             uint32_t start, float k) {
    const ShxGlyphCache::Entry* entry = cache.entryOf(key);
    return entry && entry->key == key && runMatches(entry->run, font, start, k) ? &entry->run : nullptr;
}

}  // namespace

void drawShxString(const uint8_t* characters, int n, const dwg::ShxFont& font, StrokeTarget& target,
                   ShxGlyphCache* cache) {
    const float k = drawingScale(font);
    if (n <= 0 || characters == nullptr || k == 0.0f) return;
    Machine m{font.image, font, &target};
    m.k = k;
    const int count = font.shapeCount();
    for (int i = 0; i < n; ++i) {
        const int c = characters[i];
        m.scaleNum = 1;
        m.scaleDen = 1;
        m.stackSize = 0;
        m.y = 0.0;
        m.run = 0;
        m.subshapeCalls = 0;
        const int entry = definitionEntry(c, count);
        if (entry < 0) continue;
        const uint32_t start = font.shapeBytesOffset(uint32_t(entry));
        if (cache == nullptr) {
            m.execute(start, 0);
            continue;
        }

        // The character's strokes depend only on the bytes it reads, the pen's x and state and
        // the scale k (y, scale, stack and run start afresh), so a matching run replays exactly.
        const ShxGlyphKey key{&font, std::bit_cast<uint64_t>(m.x), uint8_t(c), m.penDown};
        if (const ShxGlyphRun* hit = cachedRun(*cache, font, key, start, m.k)) {
            const ShxGlyphRun& cached = *hit;
            replayRun(cached, target);
            m.x = cached.endX;
            m.penDown = cached.endPenDown;
            continue;
        }
        ShxGlyphRun run;
        RecordingStrokes recorder(target, run);
        m.target = &recorder;
        m.lastRead = start;
        m.calledSubshape = false;
        m.execute(start, 0);
        m.target = &target;
        if (m.calledSubshape) continue;  // subshapes read other definitions: not cached
        const size_t end = std::min(m.lastRead + 1, font.image.size());
        if (start < end) run.bytes.assign(font.image.begin() + start, font.image.begin() + end);
        run.imageBytes = font.image.size();
        run.start = start;
        run.k = m.k;
        run.endX = m.x;
        run.endPenDown = m.penDown;
        for (size_t v = 0; v + 1 < run.xy.size(); v += 2) run.box.add(run.xy[v], run.xy[v + 1]);
        ++cache->stores;
        ShxGlyphCache::Entry& filled = cache->entryToFill(key);
        filled.key = key;
        filled.run = std::move(run);
    }
}

uint32_t shxShapeStart(const dwg::ShxFont& font, uint16_t number) {
    if (font.image.size() <= dwg::SHX_INDEX_OFFSET) return 0;
    const uint32_t count = font.shapeCount();
    for (uint32_t e = 0; e < count; ++e) {
        if (font.shapeNumber(e) != number) continue;
        if (e > 0) return font.shapeBytesOffset(e);
        // Entry 0 keeps its length: its name, a NUL, then its bytes, right after the index.
        const size_t start = dwg::SHX_INDEX_OFFSET + dwg::SHX_INDEX_ENTRY_BYTES * size_t(count);
        const size_t length = loadU16(font.image.data() + dwg::SHX_INDEX_OFFSET + 2);
        if (start + length > font.image.size()) return 0;
        const void* nul = std::memchr(font.image.data() + start, 0, length);
        return nul ? uint32_t(static_cast<const uint8_t*>(nul) - font.image.data()) + 1 : 0;
    }
    return 0;
}

void drawShxShape(const dwg::ShxFont& font, uint16_t number, StrokeTarget& target) {
    const uint32_t start = shxShapeStart(font, number);
    if (start == 0) return;
    Machine m{font.image, font, &target};
    m.k = 0.5f;  // one shape unit is one unit of the shape's size
    m.execute(start, 0);
}

void replayShxRuns(const std::vector<const ShxGlyphRun*>& runs, StrokeTarget& target) {
    for (const ShxGlyphRun* run : runs) replayRun(*run, target);
}

void replayShxRun(const ShxGlyphRun& run, StrokeTarget& target) { replayRun(run, target); }

bool shxStringBoxFromCache(const uint8_t* characters, int n, const dwg::ShxFont& font, const ShxGlyphCache& cache,
                           GlyphBox& box, std::vector<const ShxGlyphRun*>& runs, ShxStringPrefix* prefix) {
    runs.clear();
    const float k = drawingScale(font);
    if (n <= 0 || characters == nullptr || k == 0.0f) return false;
    // The pen's x and state carry from character to character as drawShxString leaves them.
    const int count = font.shapeCount();
    double x = 0.0;
    bool penDown = false;
    box = {};
    size_t i = 0;
    if (prefix) {
        if (prefix->font == &font && prefix->stores == cache.stores) {
            const size_t most = std::min(size_t(n), prefix->characters.size());
            while (i < most && prefix->characters[i] == characters[i]) ++i;
        }
        if (i > 0) {
            const ShxStringPrefix::After& a = prefix->after[i - 1];
            box = a.box;
            x = a.x;
            penDown = a.penDown;
            runs.assign(prefix->runs.begin(), prefix->runs.begin() + a.runs);
        }
        prefix->font = nullptr;  // held again once the string is boxed whole
        prefix->characters.resize(i);
        prefix->after.resize(i);
    }
    for (; i < size_t(n); ++i) {
        const int c = characters[i];
        const int entry = definitionEntry(c, count);
        if (entry >= 0) {
            const uint32_t start = font.shapeBytesOffset(uint32_t(entry));
            const ShxGlyphRun* run = cachedRun(
                cache, font, ShxGlyphKey{&font, std::bit_cast<uint64_t>(x), uint8_t(c), penDown}, start, k);
            if (run == nullptr) {
                runs.clear();
                return false;
            }
            runs.push_back(run);
            box.add(run->box);
            x = run->endX;
            penDown = run->endPenDown;
        }
        if (prefix) {
            prefix->characters.push_back(uint8_t(c));
            prefix->after.push_back({box, x, penDown, uint32_t(runs.size())});
        }
    }
    if (prefix) {
        prefix->font = &font;
        prefix->stores = cache.stores;
        prefix->runs = runs;
    }
    return !box.empty();
}

}  // namespace lum::render
