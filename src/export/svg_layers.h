// Groups the paths of the SVG document cairo writes into one <g> per drawing layer, each titled
// with the layer's name, as cairo writes it, piece by piece. cairo writes one <path .../> element
// per stroke or fill, in their order; the sink strokes layer by layer and knows each path's
// layer, so each layer's paths follow one another and get one group.
//
// cairo holds a whole document until it is finished, so a large drawing is written as several
// documents one after the other: the filter joins them into one, the first one's head (up to its
// first path), every one's paths and the last one's tail (after its last path).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace lum::exporting {

class SvgLayerFilter {
public:
    // pathLayers[i]: the layer of the i-th path drawn; layerNames[l] names layer l (a missing
    // name is shown as its number). Both are read as the document passes, so they may be filled
    // in after the filter is made.
    SvgLayerFilter(std::ostream& out, const std::vector<uint16_t>& pathLayers,
                   const std::vector<std::string>& layerNames)
        : out_(out), pathLayers_(pathLayers), layerNames_(layerNames) {}
    // Both are held by reference: not temporaries.
    SvgLayerFilter(std::ostream&, const std::vector<uint16_t>&, std::vector<std::string>&&) = delete;
    SvgLayerFilter(std::ostream&, std::vector<uint16_t>&&, const std::vector<std::string>&) = delete;

    // The document's next piece.
    void write(std::string_view piece);
    // The end of one of the documents: the last one, or another follows.
    void endDocument(bool last);
    void finish() { endDocument(true); }
    // Whether the output stream has failed.
    bool failed() const { return out_.fail(); }

private:
    void pass(std::string_view tag);
    void passText(std::string_view text);
    void open(uint16_t layer);
    void close();
    void writeHeldClosing();

    std::ostream& out_;
    const std::vector<uint16_t>& pathLayers_;
    const std::vector<std::string>& layerNames_;
    std::string pending_;  // a tag cut by the end of a piece
    std::string held_;     // what follows the last path so far: between paths, or the tail
    std::string tail_;     // the last document's tail but one
    bool firstDocument_ = true;
    bool inHead_ = true;  // before the document's first path
    size_t paths_ = 0;
    int definitions_ = 0;  // depth in <defs> or <clipPath>, whose paths are not strokes
    bool groupOpen_ = false;
    uint16_t openLayer_ = 0;
};

// Text for XML character data and attribute values: markup characters and bytes past ASCII
// (names are stored in a DOS code page, read here as Latin-1) as character references.
std::string xmlEscaped(std::string_view text);

}  // namespace lum::exporting
