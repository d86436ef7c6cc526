// Colour modes: the AutoCAD-number to screen-colour table with its scheme for the background
// and the black/white swap, and the colour steps, one per mode, that every walker calls per
// record before dispatch.
#include <algorithm>

#include "render/colour_mode.h"
#include "render/renderer.h"
#include "screen/screen.h"

namespace lum::render {
namespace {

using screen::ScreenColour;

constexpr uint8_t WHITE = ScreenColour::White;
constexpr uint8_t RED = ScreenColour::Red;

constexpr std::array<uint8_t, 26> COLOUR_SEQUENCE = {7, 1, 4, 6, 5, 3, 2, 9,  12, 14, 13, 11, 10,
                                                     1, 4, 6, 5, 3, 2, 9, 12, 14, 13, 11, 10, 0};

// 0-9 the basic colours; each decade 10-249 four shades of a hue, four bright ones, two dark
// ones (the yellow decades 40-69 have a fifth bright one); 250-255 the greys.
constexpr std::array<uint8_t, 256> initialAciTable() {
    std::array<uint8_t, 256> t{};
    constexpr uint8_t first[10] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 15};
    for (int i = 0; i < 10; ++i) t[i] = first[i];
    for (int d = 10; d < 250; d += 10) {
        uint8_t hue = 1;
        if (d >= 40 && d < 70) hue = 2;
        else if (d >= 70 && d < 120)
            hue = 3;
        else if (d >= 120 && d < 150)
            hue = 4;
        else if (d >= 150 && d < 200)
            hue = 5;
        else if (d >= 200 && d < 240)
            hue = 6;
        for (int k = 0; k < 10; ++k) {
            uint8_t c = k < 4 ? hue : k < 8 ? uint8_t(hue + 8) : 0;
            if (k == 8 && hue == 2) c = 10;
            t[d + k] = c;
        }
    }
    constexpr uint8_t greys[6] = {0, 0, 15, 15, 7, 7};
    for (int i = 0; i < 6; ++i) t[250 + i] = greys[i];
    return t;
}
constexpr std::array<uint8_t, 256> INITIAL_ACI = initialAciTable();

constexpr uint8_t INK_ENTRIES[3] = {7, 254, 255};
constexpr uint8_t GREY_ENTRIES[3] = {9, 252, 253};

uint8_t cycleColour(int32_t index) { return COLOUR_SEQUENCE[size_t(((index % 12) + 12) % 12) + 1]; }
uint8_t sequenceAt(int index) { return COLOUR_SEQUENCE[size_t(std::clamp(index, 0, 25))]; }
size_t levelIndex(int n) { return size_t(std::clamp(n, 0, 19)); }

void setColourIfChanged(Renderer& r, uint8_t colour) {
    if (r.walk.colourNow != colour) {
        r.sink->setColour(colour);
        r.walk.colourNow = colour;
    }
}

bool filtered(const Renderer& r) { return r.record.handlers == &r.skipTable; }

int16_t referencedBlock(const Renderer& r) { return loadI16(r.record.body); }

// A reference that raises blockNesting: named, or unnamed while unnamed blocks count.
bool countedReference(const Renderer& r) {
    const uint8_t type = r.record.header.type;
    return type == display_list::DL_INSERT ||
           (type == display_list::DL_INSERT_ANONYMOUS && r.view->unnamedBlocksOff == 0);
}

void colourNatural(Renderer& r) {
    const display_list::RecordHeader& header = r.record.header;
    uint8_t k = header.colour;
    if (r.depth > 0 && (k == 0 || (header.layer == 0 && !(header.flags & display_list::RF_OWN_COLOUR))))
        k = r.block.colour;
    setColourIfChanged(r, r.aciToScreen[k]);
}

void colourByKind(Renderer& r) { setColourIfChanged(r, sequenceAt(r.record.header.kind)); }

void colourTopReferences(Renderer& r) {
    if (filtered(r)) return;
    setColourIfChanged(r, r.walk.blockNesting != 0 ? sequenceAt(r.walk.insertColourIndex) : WHITE);
    if (r.depth == 0 && countedReference(r)) {
        ++r.result.colourCounter;
        r.walk.insertColourIndex = int16_t(r.result.colourCounter % 12 + 1);
    }
}

void colourByNesting(Renderer& r) { setColourIfChanged(r, sequenceAt(r.walk.blockNesting)); }

template <size_t Table, bool Count, bool Tiles>
void colourByBlock(Renderer& r) {
    if (filtered(r)) return;
    auto& levels = r.walk.levelColours[Table];
    if (countedReference(r)) {
        if constexpr (Count) ++r.result.colourCounter;
        levels[levelIndex(r.walk.blockNesting + 1)] = cycleColour(referencedBlock(r));
        return;
    }
    if (Tiles && r.walk.blockNesting == 0) {
        setColourIfChanged(r, uint8_t(r.view->selectedIndex));
        return;
    }
    setColourIfChanged(r, levels[levelIndex(r.walk.blockNesting)]);
}

void colourBySpace(Renderer& r) {
    if (r.depth == 0) setColourIfChanged(r, (r.record.header.flags & display_list::RF_PAPER) ? RED : WHITE);
}

// Modes 10 (others white) and 12 (others not drawn).
template <size_t Table, size_t Marked, bool OnlyBlock>
void colourOneBlock(Renderer& r) {
    if (filtered(r)) return;
    auto& levels = r.walk.levelColours[Table];
    uint8_t& marked = r.walk.markedLevel[Marked];
    const int n = r.walk.blockNesting;
    bool inside = false;
    if (n == 0 || marked > n) marked = 0;
    else
        inside = marked != 0;
    if constexpr (OnlyBlock) {
        if (inside) {
            r.record.outputs = &outputTable(r.pass.outputs);
            setColourIfChanged(r, levels[levelIndex(n)]);
        } else {
            r.record.outputs = &outputTable(OUTPUT_NONE);
        }
    } else {
        setColourIfChanged(r, inside ? levels[levelIndex(n)] : WHITE);
    }
    if (marked == 0) {
        if (countedReference(r) && referencedBlock(r) == r.view->selectedIndex) {
            ++r.result.colourCounter;
            marked = uint8_t(std::min(n + 1, 255));
            levels[levelIndex(n + 1)] = cycleColour(r.view->selectedIndex);
        }
        return;
    }
    if (marked > n) return;
    if (countedReference(r)) levels[levelIndex(n + 1)] = cycleColour(referencedBlock(r));
}

void colourOneLayer(Renderer& r) {
    setColourIfChanged(r, int32_t(r.record.header.layer) == int32_t(uint16_t(r.view->selectedIndex)) ? RED : WHITE);
}

using enum ColourMode;
using enum ModeSelects;
using enum ModeLegend;

constexpr std::string_view NATURAL_TEXT = "Color: Natural          ";
constexpr std::string_view BLOCK_TEXT = "Color: Block ";
constexpr std::string_view BLOCK_COUNT = "Inserts of Block in Current Space";

// mode, step, counts nesting, sees every block, status text (plain, swapped), found count,
// selects, legend, unnamed toggle redraws
constexpr ColourModeFacts COLOUR_MODES[] = {
    {Natural, colourNatural, false, false, NATURAL_TEXT, "Color: Natural W<-->B   ", {}, Nothing, None, false},
    {Entities, colourByKind, false, false, "Color: Entities           ", {}, {}, Nothing, EntityKinds, false},
    {Inserts,
     colourTopReferences,
     true,
     true,
     "Color: INSERTS            ",
     {},
     "Inserts on Current Level",
     Nothing,
     None,
     true},
    {Nesting, colourByNesting, true, false, "Color: Nesting of Blocks  ", {}, {}, Nothing, NestingLevels, true},
    {Blocks,
     colourByBlock<0, true, false>,
     true,
     true,
     "Color:Blocks              ",
     {},
     "Inserts of Blocks on All Levels",
     Nothing,
     None,
     true},
    {PaperSpace, colourBySpace, false, false, "Color: PAPERSPACE         ", {}, {}, Nothing, None, false},
    {OneBlock, colourOneBlock<1, 0, false>, true, true, BLOCK_TEXT, {}, BLOCK_COUNT, Block, None, false},
    {OneLayer, colourOneLayer, false, false, "Color: Layer ", {}, {}, Layer, None, false},
    {OnlyBlock, colourOneBlock<2, 1, true>, true, true, BLOCK_TEXT, {}, BLOCK_COUNT, Block, None, false},
    {BlockTiles, colourByBlock<3, false, true>, true, true, {}, {}, {}, Nothing, None, false},
};
// A number that names no mode colours naturally and shows nothing.
constexpr ColourModeFacts NO_MODE{Natural, colourNatural, false, false, {}, {}, {}, Nothing, None, false};

constexpr std::array<const ColourModeFacts*, 256> factsByNumber() {
    std::array<const ColourModeFacts*, 256> t{};
    for (auto& f : t) f = &NO_MODE;
    for (const ColourModeFacts& f : COLOUR_MODES) t[uint8_t(f.mode)] = &f;
    return t;
}
constexpr std::array<const ColourModeFacts*, 256> FACTS_BY_NUMBER = factsByNumber();

}  // namespace

void colourNothing(Renderer&) {}

const ColourModeFacts& colourModeFacts(ColourMode mode) { return *FACTS_BY_NUMBER[uint8_t(mode)]; }

uint8_t sequenceColour(int index) { return sequenceAt(index); }

void resetColourTable(Renderer& r) { r.aciToScreen = INITIAL_ACI; }

void selectColourStep(Renderer& r, ColourMode mode) {
    const ColourModeFacts& facts = colourModeFacts(mode);
    r.result.colourCounter = 0;
    r.walk.nestingCountActive = facts.countsNesting;
    r.walk.blockNesting = 0;
    r.pass.colourStep = facts.step;
    r.pass.colourStepCounts = facts.seesEveryBlock;
    selectCulls(r);
}

void setColourScheme(Renderer& r, uint16_t swap, uint16_t background) {
    uint8_t ink = 0, dark = 0, grey = 0;
    switch (background) {
        case ScreenColour::Black:
            ink = swap ? ScreenColour::DarkGrey : ScreenColour::White;
            dark = swap ? ScreenColour::White : ScreenColour::DarkGrey;
            grey = ScreenColour::LightGrey;
            break;
        case ScreenColour::LightGrey:
            ink = swap ? ScreenColour::Black : ScreenColour::White;
            dark = swap ? ScreenColour::White : ScreenColour::Black;
            grey = ScreenColour::DarkGrey;
            break;
        case ScreenColour::DarkGrey:
            ink = swap ? ScreenColour::Black : ScreenColour::White;
            dark = swap ? ScreenColour::White : ScreenColour::Black;
            grey = ScreenColour::LightGrey;
            break;
        default: break;
    }
    for (uint8_t e : INK_ENTRIES) r.aciToScreen[e] = ink;
    for (uint8_t e : GREY_ENTRIES) r.aciToScreen[e] = grey;
    for (size_t i = 0; i < 256; ++i)
        if (INITIAL_ACI[i] == 0) r.aciToScreen[i] = dark;
}

}  // namespace lum::render
