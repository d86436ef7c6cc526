// Colour modes: how the renderer colours what it draws, and one table of facts per mode for the
// renderer (its colour step) and for the status line (texts, legend, the name it shows).
#pragma once

#include <cstdint>
#include <string_view>

namespace lum::render {

struct Renderer;

enum class ColourMode : uint8_t {
    Natural = 0,      // the drawing's own colours
    Entities = 1,     // by entity kind
    Inserts = 2,      // by top-level insert
    Nesting = 3,      // by nesting level
    Blocks = 4,       // by block, on every level
    PaperSpace = 5,   // paper space red, model space white
    OneBlock = 10,    // the selected block coloured, the rest white
    OneLayer = 11,    // the selected layer red, the rest white
    OnlyBlock = 12,   // only the selected block drawn
    BlockTiles = 14,  // by block, top level in the tile's colour
};

// What the view's selectedIndex names while the mode is on.
enum class ModeSelects : uint8_t { Nothing, Block, Layer };
// The legend drawn over the drawing area.
enum class ModeLegend : uint8_t { None, EntityKinds, NestingLevels };

struct ColourModeFacts {
    ColourMode mode = ColourMode::Natural;
    void (*step)(Renderer&) = nullptr;   // called per record before dispatch
    bool countsNesting = false;          // blockNesting follows the references
    bool seesEveryBlock = false;         // counts references or keeps levels: no block is culled
    std::string_view statusText;         // empty: no colour-mode field
    std::string_view swappedStatusText;  // while black and white are swapped; empty: statusText
    std::string_view countedLine;        // the found count's text; empty: no count shown
    ModeSelects selects = ModeSelects::Nothing;
    ModeLegend legend = ModeLegend::None;
    bool unnamedToggleRedraws = false;  // switching unnamed blocks on or off asks for a redraw
};

// The facts of mode; a number that is no mode gets the natural step and shows nothing.
const ColourModeFacts& colourModeFacts(ColourMode mode);

// The screen colour of entry index of the sequence that colours entity kinds, references and
// levels (clamped to the sequence); the legends draw their names in it.
uint8_t sequenceColour(int index);

}  // namespace lum::render
