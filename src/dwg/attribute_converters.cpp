// Converters of attributes: an ATTRIB (the value an insert carries) and an ATTDEF (a definition)
// become text records, drawn by the rules of TEXT.
//
// ATTRIBs follow their INSERT (up to its SEQEND); one whose colour is By Block (0) takes the
// colour of that insert, or, when the insert was not converted, what any By Block entity gets
// (its layer's colour at the top level, 0 inside a block definition). A loose ATTDEF shows its
// tag; inside a block definition only constant definitions show (their default value): the
// others arrive as each insert's ATTRIBs. Invisible attributes are not drawn.
#include "dwg/entity_decoder.h"
#include "dwg/load_state.h"

namespace lum::dwg {

int convertAttrib(LoadState& s, Entity& e) {
    const auto d = decodeFields<ATTRIB_FIELDS>(e, e.header.options);
    if (!d.through(ATTRIB_V_ALIGNMENT - 1)) return 0;
    if (uint8_t(d.value[ATTRIB_FLAGS]) & ATTRIBUTE_INVISIBLE) return 0;
    const TextPlacement place{d.value[ATTRIB_X],        d.value[ATTRIB_Y],
                              d.value[ATTRIB_HEIGHT],   d.value[ATTRIB_WIDTH_FACTOR],
                              d.value[ATTRIB_ROTATION], int(d.value[ATTRIB_STYLE])};
    if (!validStyle(s, place.style)) return 0;
    if (s.storedColour == COLOUR_BY_BLOCK && s.insertColour) s.head.colour = *s.insertColour;
    takeExtrusion(s, d.held(ATTRIB_EXTRUSION), s.head);
    writeTextRecord(s, place, d.at[ATTRIB_VALUE], uint32_t(d.value[ATTRIB_VALUE]));
    return 1;
}

namespace {

// Draws the definition's tag (loose) or default value (constant, inside a block).
int convertDefinition(LoadState& s, Entity& e, bool inBlock) {
    const auto d = decodeFields<ATTDEF_FIELDS>(e, e.header.options);
    if (!d.through(ATTDEF_V_ALIGNMENT - 1)) return 0;
    const uint8_t flags = uint8_t(d.value[ATTDEF_FLAGS]);
    if (flags & ATTRIBUTE_INVISIBLE) return 0;
    if (inBlock && !(flags & ATTRIBUTE_CONSTANT)) return 0;
    const TextPlacement place{d.value[ATTDEF_X],        d.value[ATTDEF_Y],
                              d.value[ATTDEF_HEIGHT],   d.value[ATTDEF_WIDTH_FACTOR],
                              d.value[ATTDEF_ROTATION], int(d.value[ATTDEF_STYLE])};
    if (!validStyle(s, place.style)) return 0;
    takeExtrusion(s, d.held(ATTDEF_EXTRUSION), s.head);
    const size_t shown = inBlock ? ATTDEF_DEFAULT : ATTDEF_TAG;
    writeTextRecord(s, place, d.at[shown], uint32_t(d.value[shown]));
    return 1;
}

}  // namespace

int convertAttdef(LoadState& s, Entity& e) { return convertDefinition(s, e, false); }
int convertAttdefInBlock(LoadState& s, Entity& e) { return convertDefinition(s, e, true); }

}  // namespace lum::dwg
