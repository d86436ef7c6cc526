// The SHX shape interpreter: character strings drawn as strokes from a loaded shape font.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "dwg/shx_font.h"
#include "render/stroke_target.h"
#include "render/vector_glyphs.h"

namespace lum::render {

// Subshapes (code 7) nest at most this deep; deeper ones are skipped.
inline constexpr int SHX_SUBSHAPE_DEPTH = 8;
// A character runs at most this many subshapes, so shapes calling each other still end soon.
inline constexpr int SHX_SUBSHAPE_CALLS = 64;
inline constexpr int SHX_STACK_DEPTH = 8;
// Arcs are drawn as chords of at most this many degrees.
inline constexpr double SHX_ARC_STEP_DEGREES = 11.25;

// What one character drew, given the pen's x and state at its start (the rest of the machine
// starts afresh at every character): the strokes it sent, and x and the pen state it left. An
// entry holds a copy of the font bytes the run read, so it is used only while they are unchanged.
struct ShxGlyphRun {
    // A stroke end (count), or `count` vertices from xy[first] on into consecutive slots.
    struct Event {
        uint32_t first = 0;
        uint32_t count = 0;
        uint32_t slot = 0;
        bool stroke = false;
    };
    std::vector<Event> events;
    std::vector<float> xy;
    std::vector<uint8_t> bytes;  // image bytes from the definition's first byte up to the last read
    size_t imageBytes = 0;
    uint32_t start = 0;
    float k = 0.0f;
    double endX = 0.0;
    bool endPenDown = false;
    GlyphBox box;  // of xy (empty when the character sent no vertex)
};

struct ShxGlyphKey {
    const dwg::ShxFont* font = nullptr;
    uint64_t xBits = 0;
    uint8_t character = 0;
    bool penDown = false;
    bool operator==(const ShxGlyphKey&) const = default;
};

// Drawings repeat the same characters at the same pen positions (labels of one style and
// length): replaying a character's recorded strokes saves running its shape bytes again.
// Direct-mapped: a key has one slot, and a new run there replaces the old one (bounded memory).
// The slots (indexes of entries) and the entries come with the first store, the entries one by
// one as slots are first filled: a small drawing touches a few of them, not the memory of all.
struct ShxGlyphCache {
    static constexpr size_t SLOTS = 8192;  // a power of two
    uint64_t stores = 0;                   // runs stored so far: pointers to runs hold while it stays the same
    struct Entry {
        ShxGlyphKey key;
        ShxGlyphRun run;
    };
    static constexpr uint32_t NO_ENTRY = 0;
    struct Table {
        std::array<uint32_t, SLOTS> slots{};  // the slot's entry plus one, or NO_ENTRY
        std::vector<Entry> entries;           // grows by a store (which may move every run)
    };
    std::unique_ptr<Table> table;

    // The entry of the key's slot, whatever key it holds; null when the slot was never filled.
    const Entry* entryOf(const ShxGlyphKey& key) const {
        if (!table) return nullptr;
        const uint32_t at = table->slots[slotOf(key)];
        return at == NO_ENTRY ? nullptr : &table->entries[at - 1];
    }
    // The entry the key's slot is to hold from now on: the one it held, or a new one.
    Entry& entryToFill(const ShxGlyphKey& key) {
        if (!table) table = std::make_unique<Table>();
        uint32_t& at = table->slots[slotOf(key)];
        if (at == NO_ENTRY) {
            table->entries.emplace_back();
            at = uint32_t(table->entries.size());
        }
        return table->entries[at - 1];
    }

    static size_t slotOf(const ShxGlyphKey& k) {
        uint64_t h = k.xBits * 0x9E3779B97F4A7C15ull ^ (uint64_t(k.character) << 1 | uint64_t(k.penDown)) ^
                     uint64_t(reinterpret_cast<uintptr_t>(k.font)) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return size_t(h >> 40) & (SLOTS - 1);
    }
};

// The first shape byte of the definition of shape `number` in a shape file (entry 0
// included: a shape file has no description), 0 when it has none.
uint32_t shxShapeStart(const dwg::ShxFont& font, uint16_t number);
// Draws shape `number` in units of its size (one shape vector unit is 1.0), the pen starting at
// the origin; nothing when the file has no such shape.
void drawShxShape(const dwg::ShxFont& font, uint16_t number, StrokeTarget& target);

// Draws n characters (0, 1, 2 are the degree, plus/minus and diameter shapes, the last three
// definitions of the font) in units where the font's cap height is 1.0, the pen starting at the
// origin and advancing from character to character.
// With a cache, characters that do not call subshapes are replayed from it when it holds them
// (same font bytes, pen x and pen state) and recorded into it otherwise; the strokes are the same.
void drawShxString(const uint8_t* characters, int n, const dwg::ShxFont& font, StrokeTarget& target,
                   ShxGlyphCache* cache = nullptr);

// The characters boxed last and the box, pen and runs after each of them. Labels often share
// their first characters ("CELL 1", "CELL 2"): while the cache stores nothing new (so the runs
// found stay where they are), a string starting with the same characters goes on from there.
struct ShxStringPrefix {
    struct After {
        GlyphBox box;
        double x = 0.0;
        bool penDown = false;
        uint32_t runs = 0;  // runs found up to and with this character
    };
    const dwg::ShxFont* font = nullptr;  // null: nothing held
    uint64_t stores = 0;
    std::vector<uint8_t> characters;
    std::vector<After> after;  // per character
    std::vector<const ShxGlyphRun*> runs;
};

// Box of the vertices drawShxString sends for these characters, from the cache alone: false when
// a character is not held there, or when the string sends no vertex. runs receives the cached
// run of every character drawn, in order: replaying them sends what drawShxString would. With a
// prefix, the characters it holds are taken from it, and it is left holding these.
bool shxStringBoxFromCache(const uint8_t* characters, int n, const dwg::ShxFont& font, const ShxGlyphCache& cache,
                           GlyphBox& box, std::vector<const ShxGlyphRun*>& runs, ShxStringPrefix* prefix = nullptr);
void replayShxRuns(const std::vector<const ShxGlyphRun*>& runs, StrokeTarget& target);
// One character's run: its strokes use only the slots it fills itself (every character starts
// its run of vertices afresh), so a run may be replayed or left out on its own.
void replayShxRun(const ShxGlyphRun& run, StrokeTarget& target);

}  // namespace lum::render
