// The renderer's polylines drawn into a cairo context: vertices on the renderer's integer grid
// mapped to the output (a grid of `gridScale` steps per output unit, placed at an offset),
// gathered by colour and layer into as few paths as keep the picture (StrokeGroups) and stroked
// when the page is done.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "export/colour_table.h"
#include "export/polyline_thinning.h"
#include "export/stroke_groups.h"
#include "render/sink.h"

namespace lum::exporting {

// The box of the vertices handed to a sink, on the renderer's grid.
struct GridBox {
    bool empty = true;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    void add(int32_t x, int32_t y);
};

struct GridMapping {
    double gridScale = 1.0;  // renderer grid steps per output unit
    double offsetX = 0.0, offsetY = 0.0;
    // Output coordinates are rounded to multiples of this (output units; 0: not rounded), and a
    // vertex that lands on the one before is dropped: what lies closer than it cannot be seen,
    // and a large drawing's sub-pixel texts would otherwise hand cairo millions of segments.
    double resolution = 0.0;
    // 0: strokes have round caps and a dot is a segment of no length (a disc); else butt caps
    // (cheaper to rasterise) and a dot is a segment this long (a square of the line width).
    double dotLength = 0.0;
    // The output's size in its units, where the strokes may be gathered out of their order
    // (0: only strokes that follow one another are gathered).
    double width = 0.0, height = 0.0;
};

class CairoSink final : public render::Sink {
public:
    explicit CairoSink(const ColourTable& colours) : colours_(colours) {}

    // Draws into context from now on with this mapping, what was gathered and not stroked
    // dropped; null: draws nothing. Either way measures the box of the vertices (measured()).
    void start(cairo_t* context, const GridMapping& mapping);

    void polyline(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) override;
    void polylineClipped(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) override;
    void setColour(uint8_t colour) override;
    uint8_t currentColour() const override { return colour_; }
    void setClipRect(const render::Rect16& clip) override { clip_ = clip; }
    screen::HitTestState pickState() const override { return pickState_; }
    void setPickState(screen::HitTestState state) override { pickState_ = state; }

    // Strokes what is gathered; call once the walk is done.
    void flush();
    // Whether flush strokes the groups layer by layer (layers in the order they first drew,
    // each in its own order), as an SVG's layer groups hold them; else in drawing order.
    void strokeLayerByLayer(bool byLayer) { layerByLayer_ = byLayer; }
    // A vector document that cairo holds whole until it is finished is cut when about this
    // many vertices are drawn into it: next() finishes it and gives the next one's context.
    void cutDocumentsEvery(uint32_t vertices, std::function<cairo_t*()> next) {
        cutEvery_ = vertices;
        nextDocument_ = std::move(next);
    }

    // Where the layer of the record being drawn is read (the renderer's record header); null:
    // every stroke on layer 0. Polylines of another layer go to another path.
    void readLayerFrom(const uint16_t* layer) { layerSource_ = layer; }
    // Where the type of the record being drawn is read, and whether solids and traces (their
    // closed four-sided runs) are filled; null: nothing filled.
    void fillQuadsFrom(const uint8_t* recordType) { recordType_ = recordType; }
    // The layer of each path stroked or filled so far, in order.
    const std::vector<uint16_t>& pathLayers() const { return pathLayers_; }

    uint64_t segments() const { return segments_; }
    const GridBox& measured() const { return measured_; }

private:
    bool fillsThis(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes) const;
    void fill(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes);
    void add(std::span<const int16_t> words, uint16_t count, uint16_t strideBytes);
    void paint(const StrokeGroup& group);
    void newGroups();
    StrokeGroups& gathered();  // the page's groups, begun when first needed
    void paintFinished();
    // Drawing in order (no output size to gather strokes over): groups are stroked as they end.
    bool inOrder() const { return mapping_.width <= 0 || mapping_.height <= 0; }
    uint16_t layer() const { return layerSource_ ? *layerSource_ : 0; }
    OutputPoint onOutput(int16_t x, int16_t y) const;  // a grid point placed, not rounded

    cairo_t* context_ = nullptr;
    const ColourTable& colours_;
    GridMapping mapping_;
    uint8_t colour_ = 0;
    render::Rect16 clip_{};
    screen::HitTestState pickState_ = screen::HIT_OFF;
    // The place and paint of the last polyline that fell on one point.
    bool haveDot_ = false;
    Paint dotPaint_;
    double dotX_ = 0, dotY_ = 0;
    uint64_t segments_ = 0;
    GridBox measured_;
    const uint16_t* layerSource_ = nullptr;
    const uint8_t* recordType_ = nullptr;
    bool layerByLayer_ = false;
    std::vector<uint16_t> pathLayers_;
    std::optional<StrokeGroups> groups_;  // the page's strokes until flushed
    size_t painted_ = 0;                  // groups before this one are stroked
    uint32_t cutEvery_ = 0;
    uint32_t verticesInDocument_ = 0;
    std::function<cairo_t*()> nextDocument_;
    std::vector<OutputPoint> points_;  // the polyline being added, placed on the output
    std::vector<OutputPoint> kept_;    // its vertices left after thinning
};

}  // namespace lum::exporting
