// The length of each SHX shape command: the fixed operand counts, the (0, 0)-ended runs read
// pair by pair or triple by triple, and the skip of code 14 with its nesting limit.
#include "dwg/shx_opcodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace lum::dwg {
namespace {

TEST(ShapeCommandBytes, EveryKindOfCommand) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;  // the command at 0, then whatever follows
        int maxNesting;
        size_t expected;
    };
    const Case cases[] = {
        {"end", {SHAPE_END, 5}, 2, 1},
        {"pen down", {SHAPE_PEN_DOWN, 8}, 2, 1},
        {"divide the scale", {SHAPE_DIVIDE_SCALE, 2, 1}, 2, 2},
        {"multiply the scale", {SHAPE_MULTIPLY_SCALE, 2, 1}, 2, 2},
        {"subshape", {SHAPE_SUBSHAPE, 65, 1}, 2, 2},
        {"move", {SHAPE_MOVE, 3, 4, 1}, 2, 3},
        {"octant arc", {SHAPE_OCTANT_ARC, 4, 0x12, 1}, 2, 3},
        {"fractional arc", {SHAPE_FRACTION_ARC, 1, 2, 0, 4, 0x12, 1}, 2, 6},
        {"bulge arc", {SHAPE_BULGE_ARC, 3, 4, 127, 1}, 2, 4},
        {"code 15", {SHAPE_NOTHING, 1}, 2, 1},
        {"a vector", {0x3C, 0}, 2, 1},
        // The zeros at 2-3 straddle two pairs: the run ends at the pair (0, 0) at 5-6.
        {"moves", {SHAPE_MOVES, 1, 0, 0, 1, 0, 0, 1}, 2, 7},
        // The zeros at 3-4 straddle two triples: the run ends at the (0, 0) at 7-8.
        {"bulge arcs", {SHAPE_BULGE_ARCS, 1, 2, 0, 0, 3, 5, 0, 0, 1}, 2, 9},
        {"moves cut off by the end count their missing (0, 0)", {SHAPE_MOVES, 1, 1}, 2, 5},
        {"code 14 takes the command after it", {SHAPE_VERTICAL_ONLY, SHAPE_MOVE, 1, 1, 1}, 2, 4},
        {"code 14 before a run", {SHAPE_VERTICAL_ONLY, SHAPE_MOVES, 1, 1, 0, 0, 1}, 2, 6},
        {"a chain of 14s followed two deep",
         {SHAPE_VERTICAL_ONLY, SHAPE_VERTICAL_ONLY, SHAPE_VERTICAL_ONLY, SHAPE_MOVE, 1, 1},
         2,
         3},
        {"the same chain followed three deep",
         {SHAPE_VERTICAL_ONLY, SHAPE_VERTICAL_ONLY, SHAPE_VERTICAL_ONLY, SHAPE_MOVE, 1, 1},
         3,
         6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shapeCommandBytes(c.bytes, 0, c.maxNesting), c.expected) << c.name;
        // The same command further into the bytes measures the same.
        std::vector<uint8_t> shifted = {SHAPE_PEN_UP, SHAPE_PEN_UP};
        shifted.insert(shifted.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(shapeCommandBytes(shifted, 2, c.maxNesting), c.expected) << c.name << ", at offset 2";
    }
}

TEST(ShapeCommandBytes, ReadsNothingPastTheEnd) {
    // A fixed-length command cut short still counts its operands; a position past the end reads
    // as the end byte.
    const std::vector<uint8_t> cut = {SHAPE_FRACTION_ARC, 1};
    EXPECT_EQ(shapeCommandBytes(cut, 0, 2), 6u);
    EXPECT_EQ(shapeCommandBytes(cut, 9, 2), 1u);
    EXPECT_EQ(shapeCommandBytes({}, 0, 2), 1u);
}

}  // namespace
}  // namespace lum::dwg
