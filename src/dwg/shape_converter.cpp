// The SHAPE converter: a text record of the TEXT_SHAPE form, the shape number of the shape file
// its style names. The style's file is loaded by the rules of text fonts; a shape whose file
// is not there draws nothing.
#include "dwg/entity_decoder.h"
#include "dwg/load_state.h"

namespace lum::dwg {

int convertShape(LoadState& s, Entity& e) {
    const auto d = decodeFields<SHAPE_FIELDS>(e, e.header.options);
    if (!d.through(SHAPE_OBLIQUE)) return 0;
    const TextPlacement place{d.value[SHAPE_X],        d.value[SHAPE_Y],
                              d.value[SHAPE_SIZE],     d.value[SHAPE_WIDTH_FACTOR],
                              d.value[SHAPE_ROTATION], int(d.value[SHAPE_STYLE])};
    if (!validStyle(s, place.style)) return 0;
    uint8_t number[2];
    storeU16(number, uint16_t(d.value[SHAPE_NUMBER]));
    writeTextRecord(s, place, number, sizeof number, TEXT_SHAPE);
    return 1;
}

}  // namespace lum::dwg
