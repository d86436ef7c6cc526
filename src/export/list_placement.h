// Where a display list's picture goes on its page or image: the view turned as the viewer opens
// the drawing (or as asked), the page sized by the picture's aspect, the view scaled and placed
// so that the picture fills the drawing area, centred, and the renderer's grid chosen for the
// output's resolution.
#pragma once

#include <cstdint>

#include "export/cairo_sink.h"
#include "export/export_options.h"
#include "render/renderer.h"

namespace lum::exporting {

inline constexpr double POINTS_PER_MM = 72.0 / 25.4;

// The output's drawing area in output units (px or pt) and where it starts.
struct Canvas {
    double width = 0, height = 0;  // of the surface
    double areaX = 0, areaY = 0;   // drawing area's corner
    double areaW = 0, areaH = 0;   // drawing area's size
};

// Where a list's picture goes on its page or image, and the grid it is drawn on.
struct ListPlacement {
    Canvas canvas;
    GridMapping mapping;
    // Grid steps kept free at each side when the picture drawn is to be checked against the
    // area (refitToDrawn); 0: the view is fitted already.
    double refitSteps = 0;
    double unseenSteps = 0;  // what the output's rounding hides, in grid steps
};

// Measures one display list (the main one or a block's, at listOffset) through the renderer,
// with the sink measuring, and places it; the view is left set for drawing it (tile, scale).
// titleBand: output units kept free above the area (0: none).
ListPlacement placeList(render::Renderer& renderer, render::RenderView& view, CairoSink& sink, int64_t listOffset,
                        const ExportOptions& options, double titleBand);

// The list at listOffset walked through the renderer by a draw pass.
void drawList(render::Renderer& renderer, render::RenderView& view, int64_t listOffset);

// Whether the picture drawn (box: its vertices on the grid) fills the view's tile, freeSteps kept
// free at each side, to within unseenSteps at its edges; if not, the view is refitted to it and
// the list must be drawn again.
bool refitToDrawn(render::RenderView& view, const GridBox& box, double freeSteps, double unseenSteps);

// The strokes' width in output units: the option's, or a hairline of 0.25 mm or 1 px.
double lineWidthFor(const ExportOptions& options);

}  // namespace lum::exporting
