// Colour modes: the AutoCAD-number to screen-colour table with its scheme for the background
// and the black/white swap, and the colour steps, one per mode, that every walker calls per
// record before dispatch.
#include <algorithm>

#include "render/renderer.h"

namespace lum::render {
namespace {

constexpr uint8_t WHITE = 7;
constexpr uint8_t RED = 1;

constexpr std::array<uint8_t, 26> COLOUR_SEQUENCE = {7, 1, 4, 6, 5, 3, 2, 9, 12, 14, 13, 11, 10,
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
        else if (d >= 70 && d < 120) hue = 3;
        else if (d >= 120 && d < 150) hue = 4;
        else if (d >= 150 && d < 200) hue = 5;
        else if (d >= 200 && d < 240) hue = 6;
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
    if (r.colourNow != colour) {
        r.sink->setColour(colour);
        r.colourNow = colour;
    }
}

bool filtered(const Renderer& r) { return r.recordHandlers == &r.skipTable; }

int16_t referencedBlock(const Renderer& r) { return loadI16(r.recordBody); }

// A reference that raises blockNesting: named, or unnamed while unnamed blocks count.
bool countedReference(const Renderer& r) {
    return r.record.type == dwg::DL_INSERT || (r.record.type == dwg::DL_INSERT_ANONYMOUS && r.view->unnamedBlocksOff == 0);
}

void colourNatural(Renderer& r) {
    uint8_t k = r.record.colour;
    if (r.depth > 0 && (k == 0 || (r.record.layer == 0 && !(r.record.flags & dwg::RF_OWN_COLOUR)))) k = r.block.colour;
    setColourIfChanged(r, r.aciToScreen[k]);
}

void colourByKind(Renderer& r) { setColourIfChanged(r, sequenceAt(r.record.kind)); }

void colourTopReferences(Renderer& r) {
    if (filtered(r)) return;
    setColourIfChanged(r, r.blockNesting != 0 ? sequenceAt(r.insertColourIndex) : WHITE);
    if (r.depth == 0 && countedReference(r)) {
        ++r.result.colourCounter;
        r.insertColourIndex = int16_t(r.result.colourCounter % 12 + 1);
    }
}

void colourByNesting(Renderer& r) { setColourIfChanged(r, sequenceAt(r.blockNesting)); }

template <size_t Table, bool Count, bool Tiles>
void colourByBlock(Renderer& r) {
    if (filtered(r)) return;
    auto& levels = r.levelColours[Table];
    if (countedReference(r)) {
        if constexpr (Count) ++r.result.colourCounter;
        levels[levelIndex(r.blockNesting + 1)] = cycleColour(referencedBlock(r));
        return;
    }
    if (Tiles && r.blockNesting == 0) {
        setColourIfChanged(r, uint8_t(r.view->selectedIndex));
        return;
    }
    setColourIfChanged(r, levels[levelIndex(r.blockNesting)]);
}

void colourBySpace(Renderer& r) {
    if (r.depth == 0) setColourIfChanged(r, (r.record.flags & dwg::RF_PAPER) ? RED : WHITE);
}

// Modes 10 (others white) and 12 (others not drawn).
template <size_t Table, size_t Marked, bool OnlyBlock>
void colourOneBlock(Renderer& r) {
    if (filtered(r)) return;
    auto& levels = r.levelColours[Table];
    uint8_t& marked = r.markedLevel[Marked];
    const int n = r.blockNesting;
    bool inside = false;
    if (n == 0 || marked > n) marked = 0;
    else inside = marked != 0;
    if constexpr (OnlyBlock) {
        if (inside) {
            r.recordOutputs = &outputTable(r.pass.outputs);
            setColourIfChanged(r, levels[levelIndex(n)]);
        } else {
            r.recordOutputs = &outputTable(OUTPUT_NONE);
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
    setColourIfChanged(r, int32_t(r.record.layer) == int32_t(uint16_t(r.view->selectedIndex)) ? RED : WHITE);
}

}  // namespace

void colourNothing(Renderer&) {}

uint8_t sequenceColour(int index) { return sequenceAt(index); }

void resetColourTable(Renderer& r) {
    r.aciToScreen = INITIAL_ACI;
    for (auto& levels : r.levelColours) {
        levels.fill(0);
        levels[0] = WHITE;
    }
}

void selectColourStep(Renderer& r, uint8_t mode) {
    r.result.colourCounter = 0;
    r.nestingCountActive = false;
    r.blockNesting = 0;
    switch (mode) {
        case 0: r.pass.colourStep = colourNatural; break;
        case 1: r.pass.colourStep = colourByKind; break;
        case 2: r.pass.colourStep = colourTopReferences; r.nestingCountActive = true; break;
        case 3: r.pass.colourStep = colourByNesting; r.nestingCountActive = true; break;
        case 4: r.pass.colourStep = colourByBlock<0, true, false>; r.nestingCountActive = true; break;
        case 5: r.pass.colourStep = colourBySpace; break;
        case 10: r.pass.colourStep = colourOneBlock<1, 0, false>; r.nestingCountActive = true; break;
        case 11: r.pass.colourStep = colourOneLayer; break;
        case 12: r.pass.colourStep = colourOneBlock<2, 1, true>; r.nestingCountActive = true; break;
        case 14: r.pass.colourStep = colourByBlock<3, false, true>; r.nestingCountActive = true; break;
        default: r.pass.colourStep = colourNatural; break;
    }
    // Steps that count references or keep levels must see every block instance.
    r.pass.colourStepCounts = mode == 2 || mode == 4 || mode == 10 || mode == 12 || mode == 14;
    selectCulls(r);
}

void setColourScheme(Renderer& r, uint16_t swap, uint16_t background) {
    uint8_t ink = 0, dark = 0, grey = 0;
    switch (background) {
        case 0: ink = swap ? 15 : 7; dark = swap ? 7 : 15; grey = 8; break;
        case 8: ink = swap ? 0 : 7; dark = swap ? 7 : 0; grey = 15; break;
        case 15: ink = swap ? 0 : 7; dark = swap ? 7 : 0; grey = 8; break;
        default: break;
    }
    for (uint8_t e : INK_ENTRIES) r.aciToScreen[e] = ink;
    for (uint8_t e : GREY_ENTRIES) r.aciToScreen[e] = grey;
    for (size_t i = 0; i < 256; ++i)
        if (INITIAL_ACI[i] == 0) r.aciToScreen[i] = dark;
}

}  // namespace lum::render
