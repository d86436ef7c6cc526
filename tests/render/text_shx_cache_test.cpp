// The glyph cache of the SHX interpreter: replayed characters send exactly the strokes a fresh
// run sends (same floats, slots and counts), and a changed font is never served from the cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "dwg/shx_font.h"
#include "render/shx_interpreter.h"
#include "render/shx_test_font.h"

namespace lum::render {
namespace {

using Bytes = std::vector<uint8_t>;

// Every call, bit for bit.
class CallLog final : public StrokeTarget {
public:
    std::vector<uint64_t> calls;
    void vertex(float x, float y, uint32_t slot) override {
        calls.push_back(std::bit_cast<uint32_t>(x));
        calls.push_back(std::bit_cast<uint32_t>(y));
        calls.push_back(slot);
    }
    void stroke(uint32_t count) override { calls.push_back(uint64_t(1) << 40 | count); }
};

using testing::shxFontOf;

std::vector<uint64_t> drawn(const dwg::ShxFont& font, const std::string& text, ShxGlyphCache* cache) {
    CallLog log;
    drawShxString(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()), font, log, cache);
    return log.calls;
}

// Vectors with a third scale (inexact x), an octant arc, a bulge arc, a pen left down across
// the character boundary, and a subshape call (never cached).
std::unique_ptr<dwg::ShxFont> replayFont() {
    return shxFontOf({
        {2, 0x10, 0},                                   // space: pen up, advance
        {1, 3, 3, 0x34, 0x12, 4, 3, 0x1C, 2, 0x20, 0},  // '!' scaled by 1/3
        {1, 10, 2, 0x24, 2, 8, 5, 0, 0},                // '"' octant arc
        {1, 12, 4, 0, 64, 2, 8, 2, 0, 0},               // '#' bulge arc
        {1, 0x14, 0x20, 0},                             // '$' leaves the pen down
        {7, 33, 8, 3, 0, 0},                            // '%' calls '!'
    });
}

const std::vector<std::string> REPLAY_TEXTS = {"!\"#$%", "$!$!\"", "#  #!", "!\"#$%", "%%$$!!", "!\"#$%"};

TEST(ShxGlyphCache, ReplaysExactlyWhatARunDraws) {
    auto font = replayFont();
    ASSERT_TRUE(font);
    ShxGlyphCache cache;
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& t : REPLAY_TEXTS) EXPECT_EQ(drawn(*font, t, &cache), drawn(*font, t, nullptr)) << t;
    // Runs were stored, each slot filled naming its own entry.
    ASSERT_TRUE(cache.table);
    EXPECT_FALSE(cache.table->entries.empty());
    for (size_t i = 0; i < cache.table->entries.size(); ++i)
        EXPECT_EQ(std::count(cache.table->slots.begin(), cache.table->slots.end(), uint32_t(i + 1)), 1) << i;
}

TEST(ShxGlyphCache, StringsHeldWholeReplayTheirRunsInsideTheirBox) {
    // Slots are chosen by a hash that includes the font's address, so two glyphs of a string
    // may share a slot and the string is then not held whole. That is allowed; what is tested
    // is what a string held whole replays. So take the first of a few fonts (each at its own
    // address) whose strings without a subshape call are all held whole.
    std::vector<std::unique_ptr<dwg::ShxFont>> fonts;
    std::unique_ptr<ShxGlyphCache> cache;
    for (int attempt = 0; attempt < 8 && !cache; ++attempt) {
        fonts.push_back(replayFont());
        ASSERT_TRUE(fonts.back());
        auto tried = std::make_unique<ShxGlyphCache>();
        for (const std::string& t : REPLAY_TEXTS) drawn(*fonts.back(), t, tried.get());
        bool allWhole = true;
        for (const std::string& t : REPLAY_TEXTS) {
            if (t.find('%') != std::string::npos) continue;
            GlyphBox box;
            std::vector<const ShxGlyphRun*> runs;
            allWhole = allWhole && shxStringBoxFromCache(reinterpret_cast<const uint8_t*>(t.data()), int(t.size()),
                                                         *fonts.back(), *tried, box, runs);
        }
        if (allWhole) cache = std::move(tried);
    }
    ASSERT_TRUE(cache) << "eight fonts in a row lost a glyph of these strings to a shared slot";
    const dwg::ShxFont& font = *fonts.back();

    int whole = 0;
    for (const std::string& t : REPLAY_TEXTS) {
        GlyphBox box;
        std::vector<const ShxGlyphRun*> runs;
        const bool boxed = shxStringBoxFromCache(reinterpret_cast<const uint8_t*>(t.data()), int(t.size()), font,
                                                 *cache, box, runs);
        if (t.find('%') != std::string::npos) {
            EXPECT_FALSE(boxed) << t << ": a subshape call is never cached";
            EXPECT_TRUE(runs.empty()) << t;
            continue;
        }
        ASSERT_TRUE(boxed) << t;
        ++whole;
        CallLog log;
        replayShxRuns(runs, log);
        const auto fresh = drawn(font, t, nullptr);
        EXPECT_EQ(log.calls, fresh) << t;
        for (size_t i = 0; i + 2 < fresh.size(); i += 3) {
            if (fresh[i] >> 40) {  // a stroke end takes one entry
                i -= 2;
                continue;
            }
            const float x = std::bit_cast<float>(uint32_t(fresh[i])), y = std::bit_cast<float>(uint32_t(fresh[i + 1]));
            EXPECT_TRUE(x >= box.minX && x <= box.maxX && y >= box.minY && y <= box.maxY) << t << " " << x << " " << y;
        }
    }
    EXPECT_EQ(whole, 2);
}

TEST(ShxGlyphCache, AChangedFontIsRunAfresh) {
    auto font = shxFontOf({{2, 0x10, 0}, {1, 0x34, 0x12, 2, 0x20, 0}});
    ASSERT_TRUE(font);
    ShxGlyphCache cache;
    const std::vector<uint64_t> before = drawn(*font, "!!", &cache);
    // Turn the first vector of '!' another way, in place, as a reloaded font at the same address.
    const uint32_t start = font->shapeBytesOffset(3);  // entry idx + 1, idx = 33 - 31
    ASSERT_EQ(font->image[start + 1], 0x34);
    font->image[start + 1] = 0x38;
    const std::vector<uint64_t> after = drawn(*font, "!!", &cache);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, drawn(*font, "!!", nullptr));
}

// Boxing with the prefix of the string boxed before gives the box and runs boxing from the cache
// alone gives, through shared and differing first characters, shorter and longer strings, a
// string the cache does not hold whole, and new runs stored in between.
TEST(ShxGlyphCache, StringsSharingTheirFirstCharactersGoOnFromThePrefix) {
    auto font = shxFontOf({
        {2, 0x10, 0},                                   // space
        {1, 3, 3, 0x34, 0x12, 4, 3, 0x1C, 2, 0x20, 0},  // '!'
        {1, 10, 2, 0x24, 2, 8, 5, 0, 0},                // '"'
        {1, 12, 4, 0, 64, 2, 8, 2, 0, 0},               // '#'
        {1, 0x14, 0x20, 0},                             // '$' leaves the pen down
        {7, 33, 8, 3, 0, 0},                            // '%' calls '!': never cached
    });
    ASSERT_TRUE(font);
    ShxGlyphCache cache;
    for (const char* warm : {"!\"#$ !\"#$", "$$!! #", "#!\" $"}) drawn(*font, warm, &cache);
    auto boxOf = [&](const std::string& t, ShxStringPrefix* prefix) {
        GlyphBox box;
        std::vector<const ShxGlyphRun*> runs;
        const bool boxed = shxStringBoxFromCache(reinterpret_cast<const uint8_t*>(t.data()), int(t.size()), *font,
                                                 cache, box, runs, prefix);
        return std::make_tuple(boxed, std::bit_cast<std::array<uint32_t, 4>>(box), runs);
    };
    ShxStringPrefix prefix;
    const std::vector<std::string> texts = {"!\"#$ !", "!\"#$ !\"", "!\"#",    "!\"#$ !\"#$", "!$!",
                                            "!%!\"",   "!\"#",      "$$!! #",  "$$!!",        "$$\"",
                                            "",        "#!\" $",    "#!\" $$!"};
    for (int round = 0; round < 2; ++round) {
        for (const std::string& t : texts) EXPECT_EQ(boxOf(t, &prefix), boxOf(t, nullptr)) << round << " " << t;
        drawn(*font, "\"\"\"##!", &cache);  // stores new runs: what the prefix holds is not used again
    }
    // A run replaced in its slot (the font changed in place) is not taken from the prefix.
    boxOf("!\"#$", &prefix);
    const uint32_t start = font->shapeBytesOffset(3);  // '!': entry idx + 1, idx = 33 - 31
    ASSERT_EQ(font->image[start + 3], 0x34);
    font->image[start + 3] = 0x38;
    drawn(*font, "!\"#$", &cache);
    EXPECT_EQ(boxOf("!\"#$", &prefix), boxOf("!\"#$", nullptr));
    // The prefix is what the second string starts from: a box planted in it shows.
    boxOf("!\"#$", &prefix);
    ASSERT_EQ(prefix.after.size(), 4u);
    prefix.after[1].box.add(1000.0f, 1000.0f);
    EXPECT_EQ(std::get<1>(boxOf("!\"$", &prefix))[2], std::bit_cast<uint32_t>(1000.0f));
}

}  // namespace
}  // namespace lum::render
