// Groups the paths of an SVG document that cairo wrote into one <g> per drawing layer, each
// titled with the layer's name. cairo writes one <path .../> element per stroke, in the order of
// the strokes; the sink knows each stroke's layer. Within a layer the order is kept; layers
// follow one another in the order they first drew.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lum::exporting {

// Writes the document with its path elements grouped to out; the document unchanged when it
// does not hold exactly one path element per entry of pathLayers, one after the other. Returns
// whether it grouped. layerNames[i] names layer i (a missing name is shown as its number).
bool writeGroupedByLayer(std::ostream& out, std::string_view svg, std::span<const uint16_t> pathLayers,
                         const std::vector<std::string>& layerNames);

// Text for XML character data and attribute values: markup characters and bytes past ASCII
// (names are stored in a DOS code page, read here as Latin-1) as character references.
std::string xmlEscaped(std::string_view text);

}  // namespace lum::exporting
