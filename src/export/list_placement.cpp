#include "export/list_placement.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lum::exporting {
namespace {

constexpr double HAIRLINE_MM = 0.25;
constexpr double HAIRLINE_PX = 1.0;
// The renderer's grid holds int16 coordinates: the tile stays below this many steps across.
constexpr double MAX_GRID_STEPS = 16000.0;
constexpr double MAX_GRID_SCALE = 16.0;
// Where the extents pass runs before the output's size is known.
constexpr int16_t PROBE_TILE = 1000;
// What the output resolves (see GridMapping::resolution): a quarter pixel; in a PDF 1/8 pt
// (0.044 mm, a dot of a 600 dpi printer).
constexpr double PIXEL_RESOLUTION = 0.25;
constexpr double PDF_RESOLUTION_PT = 0.125;
// How much a measuring walk may enlarge the picture.
constexpr double MAX_REFIT = 1000.0;
// --view: the viewer's presets (Top .. Right are its presets 1 to 5) and its tilted 3D view.
static_assert(uint8_t(ViewChoice::Top) == 1 && uint8_t(ViewChoice::Right) == render::VIEW_PRESET_COUNT);
render::ViewAngles viewAngles(ViewChoice view) {
    return view == ViewChoice::Iso ? render::TILTED_VIEW : render::presetAngles(uint8_t(view));
}

// Width and height of the extents box seen at the view's angles, at scale 1.
std::array<double, 2> projectedSize(const render::RenderView& v) {
    const double sA = std::sin(double(v.elevationAngle)), cA = std::cos(double(v.elevationAngle));
    const double sB = std::sin(double(v.azimuthAngle)), cB = std::cos(double(v.azimuthAngle));
    double minU = HUGE_VAL, maxU = -HUGE_VAL, minV = HUGE_VAL, maxV = -HUGE_VAL;
    for (int corner = 0; corner < 8; ++corner) {
        const double x = (corner & 1) ? v.extentsMax[0] : v.extentsMin[0];
        const double y = (corner & 2) ? v.extentsMax[1] : v.extentsMin[1];
        const double z = (corner & 4) ? v.extentsMax[2] : v.extentsMin[2];
        const double u = cB * x - sB * y;
        const double w = -(sA * sB * x + sA * cB * y + cA * z);
        minU = std::min(minU, u), maxU = std::max(maxU, u);
        minV = std::min(minV, w), maxV = std::max(maxV, w);
    }
    return {maxU - minU, maxV - minV};
}

Canvas canvasFor(const ExportOptions& options, double aspect) {
    Canvas c;
    if (options.format != OutputFormat::Pdf) {
        c.width = c.areaW = options.widthPx;
        c.height = c.areaH = options.heightPx;
        return c;
    }
    double w = options.page.widthMm, h = options.page.heightMm;
    bool landscape = options.orientation == Orientation::Landscape ||
                     (options.orientation == Orientation::ByDrawing && aspect > 1.0);
    if (landscape != (w > h)) std::swap(w, h);
    // At most what leaves a millimetre of drawing area (none on a page of 2 mm or less).
    const double margin = std::clamp(options.marginMm, 0.0, std::max(0.0, std::min(w, h) / 2 - 1));
    c.width = w * POINTS_PER_MM;
    c.height = h * POINTS_PER_MM;
    c.areaX = c.areaY = margin * POINTS_PER_MM;
    c.areaW = c.width - 2 * c.areaX;
    c.areaH = c.height - 2 * c.areaY;
    return c;
}

// Scales and places the view so that what it draws fills the tile, one output unit kept free at
// each side for the strokes' width: first by the extents box seen at the view's angles, then by
// the box of what it draws (the projected extents box of a 3D drawing is larger than its
// picture). The projection scales about the tile's centre, so the tile's corner moves the
// picture's centre onto the tile's.
double fitScale(const render::RenderView& view, double w, double h, double freeSteps) {
    const render::Rect16 tile = view.tileRect;
    const double sx = w > 0 ? (tile[2] - 2.0 * freeSteps) / w : HUGE_VAL;
    const double sy = h > 0 ? (tile[3] - 2.0 * freeSteps) / h : HUGE_VAL;
    return std::min(sx, sy);
}

void fitToExtents(render::RenderView& view, const std::array<double, 2>& seen, double freeSteps) {
    const double first = fitScale(view, seen[0], seen[1], freeSteps);
    view.scale = std::isfinite(first) && first > 0 ? float(first) : 1.0f;
}

}  // namespace

void drawList(render::Renderer& renderer, render::RenderView& view, int64_t listOffset) {
    view.listFile->seek(listOffset);
    render::redrawView(renderer, view, render::MODE_DRAW);
}

bool refitToDrawn(render::RenderView& view, const GridBox& box, double freeSteps, double unseenSteps) {
    if (box.empty) return true;
    const double bw = box.maxX - box.minX, bh = box.maxY - box.minY;
    double grow = fitScale(view, bw, bh, freeSteps);
    if (!std::isfinite(grow)) grow = 1.0;
    grow = std::clamp(grow, 0.1, MAX_REFIT);
    const render::Rect16 tile = view.tileRect;
    const double cx = tile[0] + (tile[2] >> 1), cy = tile[1] + (tile[3] >> 1);
    const double midX = (box.minX + box.maxX) * 0.5 - cx, midY = (box.minY + box.maxY) * 0.5 - cy;
    const auto tileX = int16_t(std::lround(-midX * grow)), tileY = int16_t(std::lround(-midY * grow));
    // A refit that moves the picture's edges by less than the output's rounding is not drawn.
    const double moved = std::fabs(grow - 1.0) * std::max(bw, bh);
    if (moved < unseenSteps && std::abs(tileX - tile[0]) < unseenSteps && std::abs(tileY - tile[1]) < unseenSteps)
        return true;
    view.scale = float(view.scale * grow);
    view.tileRect[0] = tileX;
    view.tileRect[1] = tileY;
    return false;
}

namespace {

// What a measuring walk of the list finds, the view refitted to it.
void fillArea(render::Renderer& renderer, render::RenderView& view, CairoSink& sink, int64_t listStart,
              const std::array<double, 2>& seen, double freeSteps) {
    fitToExtents(view, seen, freeSteps);
    sink.start(nullptr, {});
    drawList(renderer, view, listStart);
    refitToDrawn(view, sink.measured(), freeSteps, 0.0);
}

}  // namespace

double lineWidthFor(const ExportOptions& options) {
    if (options.format == OutputFormat::Pdf)
        return (options.lineWidth > 0 ? options.lineWidth : HAIRLINE_MM) * POINTS_PER_MM;
    return options.lineWidth > 0 ? options.lineWidth : HAIRLINE_PX;
}


ListPlacement placeList(render::Renderer& renderer, render::RenderView& view, CairoSink& sink, int64_t listOffset,
                        const ExportOptions& options, double titleBand) {
    view.tileRect = {0, 0, PROBE_TILE, PROBE_TILE};
    view.viewClip = {1, 1, PROBE_TILE - 2, PROBE_TILE - 2};
    view.listFile->seek(listOffset);
    render::redrawView(renderer, view, render::MODE_EXTENTS);
    render::redrawView(renderer, view, render::MODE_ZOOM_EXTENTS);
    auto applyViewChoice = [&] {
        if (options.view == ViewChoice::AsOpened) return;
        const render::ViewAngles angles = viewAngles(options.view);
        view.elevationAngle = angles.elevation;
        view.azimuthAngle = angles.azimuth;
    };
    applyViewChoice();
    const std::array<double, 2> seen = projectedSize(view);
    const double aspect = seen[1] > 0 ? seen[0] / seen[1] : 1.0;
    ListPlacement p;
    p.canvas = canvasFor(options, aspect);
    if (titleBand > 0 && titleBand < p.canvas.areaH / 2) {
        p.canvas.areaY += titleBand;
        p.canvas.areaH -= titleBand;
    }

    // The renderer's grid: a whole number of steps per output unit, as fine as int16 allows.
    const double gridScale = options.viewerFrame
                                 ? 1.0
                                 : std::clamp(std::floor(MAX_GRID_STEPS / std::max(p.canvas.areaW, p.canvas.areaH)),
                                              1.0, MAX_GRID_SCALE);
    const auto tileW = int16_t(std::min(p.canvas.areaW * gridScale, MAX_GRID_STEPS));
    const auto tileH = int16_t(std::min(p.canvas.areaH * gridScale, MAX_GRID_STEPS));
    view.tileRect = {0, 0, tileW, tileH};
    view.viewClip = {1, 1, int16_t(tileW - 2), int16_t(tileH - 2)};
    if (options.viewerFrame) {
        render::redrawView(renderer, view, render::MODE_ZOOM_EXTENTS);
        applyViewChoice();
    } else if (options.format == OutputFormat::Png) {
        fillArea(renderer, view, sink, listOffset, seen, gridScale);
    } else {
        // A vector output holds its strokes until the page is done: the walk that draws them
        // measures them too, and the page is drawn again only if the picture does not fill it.
        fitToExtents(view, seen, gridScale);
        p.refitSteps = gridScale;
        p.unseenSteps = gridScale * (options.format == OutputFormat::Pdf ? PDF_RESOLUTION_PT : PIXEL_RESOLUTION);
    }
    p.mapping.gridScale = gridScale;
    p.mapping.offsetX = p.canvas.areaX;
    p.mapping.offsetY = p.canvas.areaY;
    // A vector output keeps each path it is handed: its strokes are gathered over the page. A
    // rasterised one draws them as they come.
    if (options.format != OutputFormat::Png) {
        p.mapping.width = p.canvas.width;
        p.mapping.height = p.canvas.height;
    }
    p.mapping.resolution = options.viewerFrame                   ? 0.0
                           : options.format == OutputFormat::Pdf ? PDF_RESOLUTION_PT
                                                                 : PIXEL_RESOLUTION;
    // A PNG is rasterised here: butt caps and bevel joins cost cairo's stroker far less than
    // round ones, and at a hairline's width look the same. SVG and PDF keep round ones.
    if (options.format == OutputFormat::Png) p.mapping.dotLength = lineWidthFor(options);
    return p;
}

}  // namespace lum::exporting
