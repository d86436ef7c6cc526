// The SHX shape byte language: the codes 0-15 of a shape's bytes and how many bytes each command
// takes. Bytes 16 and above are vectors: length in the high nibble, one of 16 directions in the
// low one. Header-only, so the shape compiler shares it without the loader's library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lum::dwg {

enum ShapeCode : uint8_t {
    SHAPE_END = 0,
    SHAPE_PEN_DOWN = 1,
    SHAPE_PEN_UP = 2,
    SHAPE_DIVIDE_SCALE = 3,    // by the next byte
    SHAPE_MULTIPLY_SCALE = 4,  // by the next byte
    SHAPE_PUSH = 5,            // the position
    SHAPE_POP = 6,
    SHAPE_SUBSHAPE = 7,        // shape number
    SHAPE_MOVE = 8,            // dx, dy
    SHAPE_MOVES = 9,           // (dx, dy) pairs up to (0, 0)
    SHAPE_OCTANT_ARC = 10,     // radius, +-0SC
    SHAPE_FRACTION_ARC = 11,   // start offset, end offset, radius high, radius low, +-0SC
    SHAPE_BULGE_ARC = 12,      // dx, dy, bulge
    SHAPE_BULGE_ARCS = 13,     // (dx, dy, bulge) triples up to (0, 0)
    SHAPE_VERTICAL_ONLY = 14,  // the next command is for vertical text only
    SHAPE_NOTHING = 15,        // no operands, no effect
    SHAPE_FIRST_VECTOR = 16,
};

// The 16 directions of a vector byte's low nibble as (dx, dy) in half lengths: 0 is east, and
// each next one turns counter-clockwise, 2 = the vector's length, 1 = half of it.
// clang-format off
inline constexpr std::array<std::array<int8_t, 2>, 16> SHAPE_VECTOR_STEPS = {{
    {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {-1, 2}, {-2, 2}, {-2, 1},
    {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {2, -1},
}};
// clang-format on

// Operand bytes after a command with a fixed count; 0 for the commands without operands, the
// vectors, and the runs (9, 13) and the skip (14), which shapeCommandBytes measures.
constexpr size_t shapeOperandBytes(uint8_t code) {
    switch (code) {
        case SHAPE_DIVIDE_SCALE:
        case SHAPE_MULTIPLY_SCALE:
        case SHAPE_SUBSHAPE: return 1;
        case SHAPE_MOVE:
        case SHAPE_OCTANT_ARC: return 2;
        case SHAPE_BULGE_ARC: return 3;
        case SHAPE_FRACTION_ARC: return 5;
        default: return 0;
    }
}

// Bytes of the command at p, code and operands, bytes past the end reading as 0: a run up to and
// with its (0, 0) pair (a run cut off by the end counts that pair too), code 14 with the command
// it skips, a chain of 14s followed up to maxNesting deep.
inline size_t shapeCommandBytes(std::span<const uint8_t> bytes, size_t p, int maxNesting, int nesting = 0) {
    const auto at = [bytes](size_t q) { return q < bytes.size() ? bytes[q] : uint8_t(0); };
    const uint8_t code = at(p);
    switch (code) {
        case SHAPE_MOVES:
        case SHAPE_BULGE_ARCS: {
            const size_t step = code == SHAPE_MOVES ? 2 : 3;
            size_t q = p + 1;
            while (q < bytes.size() && !(at(q) == 0 && at(q + 1) == 0)) q += step;
            return q + 2 - p;
        }
        case SHAPE_VERTICAL_ONLY:
            return nesting < maxNesting ? 1 + shapeCommandBytes(bytes, p + 1, maxNesting, nesting + 1) : 1;
        default: return 1 + shapeOperandBytes(code);
    }
}

}  // namespace lum::dwg
