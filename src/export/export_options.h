// What one export asks for: the output's format and size, the view, the colours and the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lum::exporting {

enum class OutputFormat : uint8_t { Svg, Pdf, Png };

// aci: each colour number as the standard RGB of the 256-entry colour index; screen: the
// viewer's 16 colours; mono: one ink.
enum class ColourScheme : uint8_t { Aci, Screen, Mono };

// The viewer's own background is the dark grey of its default settings.
enum class Background : uint8_t { White, Black, None, ViewerDefault };

enum class SpaceChoice : uint8_t { AsOpened, Model, Paper };

// The viewer's presets (its view numbers 1 to 5) and the tilted view it picks for a 3D drawing.
enum class ViewChoice : uint8_t { AsOpened, Top, Back, Left, Front, Right, Iso };

enum class Orientation : uint8_t { ByDrawing, Portrait, Landscape };

struct PageSize {
    double widthMm = 210.0, heightMm = 297.0;  // portrait dimensions
};

struct ExportOptions {
    OutputFormat format = OutputFormat::Pdf;
    int widthPx = 1920, heightPx = 1440;  // PNG, and the SVG's viewBox
    PageSize page;                        // PDF
    Orientation orientation = Orientation::ByDrawing;
    double marginMm = 10.0;
    ColourScheme colours = ColourScheme::Aci;
    Background background = Background::White;
    double lineWidth = 0.0;  // mm for PDF, px otherwise; 0: a hairline of 0.25 mm or 1 px
    ViewChoice view = ViewChoice::AsOpened;
    SpaceChoice space = SpaceChoice::AsOpened;
    std::vector<std::string> hiddenLayers;  // by name, case folded
    bool shxText = true;
    std::string fontDirectory;  // SHX fonts, with its trailing separator; empty: vector font only
    bool antialias = true;
    bool fillSolids = false;  // solids and traces filled, not only outlined
    // PDF: after the drawing's page, one page per named block, titled with its name.
    bool blockPages = false;
    // The viewer's own frame: its zoom (8 % left around the extents) and its pixel grid, for
    // comparing with its picture. Otherwise the drawing fills the output on a finer grid.
    bool viewerFrame = false;
};

}  // namespace lum::exporting
