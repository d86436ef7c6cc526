// The %% table of text strings and the edge tables of polyface faces and 3D faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_list/list_format.h"
#include "dwg/face_edges.h"
#include "dwg/text_translate.h"

namespace lum::dwg {
namespace {

std::string translate(const std::string& in) {
    std::vector<uint8_t> out(in.size() + 1, 0xEE);
    const uint32_t n = translateText(reinterpret_cast<const uint8_t*>(in.data()), uint32_t(in.size()), out.data());
    EXPECT_LE(n, in.size());
    EXPECT_EQ(out[in.size()], 0xEE) << "wrote past the output";
    return std::string(reinterpret_cast<const char*>(out.data()), n);
}

TEST(TextTranslation, PercentSequences) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"45%%d", std::string("45") + '\0'},
        {"%%127", "\x7F"},
        {"%%300", std::string(1, char(300 % 256))},
        {"%%12x", "_x"},
        {"%%1xy", "_xy"},
        {"%%uA", "A"},
        {"%%zA", "A"},
        {"%%%", "%"},
        {"a%%c%%C", "a\x02\x02"},
        {"%%p1",
         "\x01"
         "1"},
        {"%%P%%D%%o%%O%%U", std::string("\x01") + '\0'},
        {"plain % text", "plain % text"},
        // Sequences cut off by the end of the string read nothing past it.
        {"ab%%", "ab"},
        {"ab%", "ab%"},
        {"%%1", "_"},
        {"%%12", "_"},
    };
    for (const auto& c : cases) EXPECT_EQ(translate(c.in), c.out) << c.in;
}

using Edges = std::vector<std::array<int16_t, 2>>;

Edges edgesOf(std::vector<int16_t> numbers) {
    std::array<std::array<int16_t, 2>, 4> e{};
    const uint32_t n = polyfaceEdges(numbers.data(), int(numbers.size()), e);
    return Edges(e.begin(), e.begin() + n);
}

TEST(PolyfaceEdges, EdgeTable) {
    const struct {
        std::vector<int16_t> in;
        Edges out;
    } cases[] = {
        {{1, 2, 3, 4}, {{1, 2}, {2, 3}, {3, 4}, {1, 4}}},
        {{1, -2, 3, 4}, {{3, 4}, {4, 1}, {1, 2}}},
        {{1, 2, 3, -4}, {{1, 2}, {2, 3}, {3, 4}}},
        {{1, -2, 3, -4}, {{1, 2}, {3, 4}}},  // n = 2, i1 < 0
        {{1, 2, -3, -4}, {{1, 2}, {2, 3}}},  // n = 2, i1 >= 0, i0 > 0
        {{-1, 2, 3, -4}, {{2, 3}, {3, 4}}},  // n = 2, i0 <= 0
        {{-1, -2, 3, -4}, {{3, 4}}},         // n = 3: first visible edge
        {{-1, -2, -3, -4}, {}},
        {{5, 6, 7}, {{5, 6}, {6, 7}, {5, 7}}},
        {{5, -6, 7}, {{7, 5}, {5, 6}}},
        {{-5, -6, 7}, {{7, 5}}},
        {{-5, -6, -7}, {}},
    };
    for (const auto& c : cases) {
        std::string label;
        for (int16_t v : c.in) label += std::to_string(v) + " ";
        EXPECT_EQ(edgesOf(c.in), c.out) << label;
    }
}

// Corners 1..4 are told apart by their x (10, 20, 30, 40); a run ends at a marked x.
std::string runsOf(uint8_t e) {
    const std::array<std::array<float, 3>, 4> corners = {{{10, 0, 1}, {20, 0, 2}, {30, 0, 3}, {40, 0, 4}}};
    float out[16];
    const uint32_t n = faceRuns(corners, e, out);
    std::string s;
    for (uint32_t i = 0; i < n; i += 3) {
        uint8_t b[4];
        storeF32(b, out[i]);
        s += std::to_string(int(unmarkFloat(out[i])) / 10);
        EXPECT_EQ(out[i + 2], float(int(unmarkFloat(out[i])) / 10)) << "z follows its corner";
        if (floatMarked(b)) s += '|';
    }
    return s;
}

TEST(FaceRuns, InvisibleEdgeTable) {
    const struct {
        uint8_t e;
        const char* runs;
    } cases[] = {
        {0, "12341|"}, {1, "2341|"},  {2, "3412|"},   {4, "4123|"}, {8, "1234|"}, {9, "234|"}, {3, "341|"}, {6, "412|"},
        {12, "123|"},  {5, "23|41|"}, {10, "12|34|"}, {7, "41|"},   {11, "34|"},  {13, "23|"}, {14, "12|"}, {15, "12|"},
    };
    for (const auto& c : cases) EXPECT_EQ(runsOf(c.e), c.runs) << "e = " << int(c.e);
}

}  // namespace
}  // namespace lum::dwg
