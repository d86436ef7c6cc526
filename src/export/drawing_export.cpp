/*
 * Converts one drawing to one SVG, PDF or PNG file. The drawing is loaded into a Session, its
 * tables go into a view, and a renderer walks the display list into a CairoSink that strokes on a
 * cairo context. A walk before any context exists finds the placement whose canvas sizes the
 * surface; only then is the page drawn. SVG bytes pass through a layer filter to the file, cairo
 * writes a PDF itself, and a PNG is written from memory at the end. Each early return leaves the
 * outcome's status at its default, Failed.
 */
#include "export/drawing_export.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "display_list/list_directory.h"
#include "dwg/load_progress.h"
#include "dwg/loader.h"
#include "dwg/shx_font.h"
#include "export/block_catalogue.h"
#include "export/cairo_sink.h"
#include "export/image_surface.h"
#include "export/list_placement.h"
#include "export/png_file.h"
#include "export/svg_layers.h"
#include "platform/fake_backend.h"
#include "platform/machine.h"
#include "render/renderer.h"
#include "render/text.h"
#include "screen/screen.h"

namespace lum::exporting {
namespace {

std::string loadFailure(dwg::LoadResult result) {
    switch (result) {
        case dwg::LOAD_NOT_DWG: return "not a DWG file";
        case dwg::LOAD_UNSUPPORTED: return "version not supported";
        case dwg::LOAD_NO_GRAPHICS: return "no graphic data";
        case dwg::LOAD_NO_MEMORY: return "cannot be read: not enough memory for its tables";
        case dwg::LOAD_WRITE_FAILED: return "cannot be read: no room for the display list on disk";
        case dwg::LOAD_TOO_MANY_NAMES: return "cannot be read: too many layer or block names";
        // Also the answer for LOAD_OK, which arrives here when the load succeeded but left no open
        // list file.
        default: return "cannot be read: the file could not be opened";
    }
}

// Why the path cannot be loaded before the loader tries (a FIFO would block it); empty if none.
std::string unreadableReason(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::string("cannot be read: ") + std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return "cannot be read: it is a directory";
    if (!S_ISREG(info.st_mode)) return "cannot be read: not a regular file";
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return std::string("cannot be read: ") + std::strerror(errno);
    return {};
}

std::string folded(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Clears bit 0 of the flags of each layer whose name matches, ignoring case; the flags are reached
// through the view, so this must run before the list is walked. A name that matches no layer is
// passed over, and if the list's directory cannot be read no layer is hidden.
void hideLayers(render::RenderView& view, const std::vector<std::string>& names) {
    if (names.empty() || !view.listFile || !view.layerFlags) return;
    display_list::ListDirectory directory;
    if (!display_list::readListDirectory(*view.listFile, view, directory)) return;
    std::vector<std::string> wanted;
    for (const std::string& n : names) wanted.push_back(folded(n));
    for (int i = 0; i < view.layerCount; ++i) {
        const std::string name = folded(display_list::nameRecordAt(directory.layerNameRecords, i));
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) view.layerFlags[i] &= uint8_t(~1u);
    }
}

// Indexed by what the renderer hands the sink: a screen index in screen mode, where the 16 colours
// repeat, otherwise the colour number itself. Outside screen mode, 0 and 7 are overwritten with
// the ink, white on black and black on the other backgrounds; indexColour's black for both would
// vanish on a black page.
ColourTable colourTable(const ExportOptions& options) {
    ColourTable table{};
    if (options.colours == ColourScheme::Screen) {
        for (size_t i = 0; i < table.size(); ++i) table[i] = screenColour(uint8_t(i));
        return table;
    }
    const Rgb ink = options.background == Background::Black ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = options.colours == ColourScheme::Mono ? ink : indexColour(uint8_t(i));
    table[0] = table[7] = ink;
    return table;
}

// The screen background the viewer's colour scheme is set for, in screen mode.
uint8_t screenBackground(Background background) {
    switch (background) {
        case Background::Black: return screen::ScreenColour::Black;
        case Background::White: return screen::ScreenColour::LightGrey;
        default: return screen::ScreenColour::DarkGrey;
    }
}

// About 8 MB of SVG text, and as much of cairo's own copy of the paths.
constexpr uint32_t SVG_DOCUMENT_VERTICES = 1u << 18;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// cairo calls this with each chunk of the document. The error returned on a failed filter puts the
// surface in an error state, which is how exportDrawing learns of it from cairo_surface_status.
cairo_status_t writeThroughLayerFilter(void* closure, const unsigned char* data, unsigned int length) {
    auto* filter = static_cast<SvgLayerFilter*>(closure);
    filter->write(std::string_view(reinterpret_cast<const char*>(data), length));
    return filter->failed() ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

// The SVG passes through the filter that groups its paths by layer on its way to the file,
// sized in px.
Surface createSurface(const ExportOptions& options, const Canvas& canvas, const std::string& path,
                      SvgLayerFilter* svg) {
    switch (options.format) {
        case OutputFormat::Svg: {
            Surface s(cairo_svg_surface_create_for_stream(writeThroughLayerFilter, svg, canvas.width, canvas.height));
            cairo_svg_surface_set_document_unit(s.get(), CAIRO_SVG_UNIT_PX);
            return s;
        }
        case OutputFormat::Pdf: return Surface(cairo_pdf_surface_create(path.c_str(), canvas.width, canvas.height));
        case OutputFormat::Png:
            return Surface(
                createImageSurface(options.background == Background::None ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                   int(canvas.width), int(canvas.height)));
    }
    return nullptr;
}

void paintBackground(cairo_t* cr, const ExportOptions& options) {
    Rgb c;
    switch (options.background) {
        case Background::None: return;
        case Background::White:
            c = options.colours == ColourScheme::Screen ? screenColour(screen::ScreenColour::LightGrey)
                                                        : Rgb{255, 255, 255};
            break;
        case Background::Black: c = {0, 0, 0}; break;
        case Background::ViewerDefault: c = screenColour(screen::ScreenColour::DarkGrey); break;
    }
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    cairo_paint(cr);
}

// How a page's strokes are drawn: clipped to its area, the line's width, caps and joins.
void prepareContext(cairo_t* target, const ListPlacement& p, const ExportOptions& options) {
    // A clip can only shrink by intersection, so the previous page's has to go before this one's
    // is set. The settings here all live in the context, so a new context needs this call again.
    cairo_reset_clip(target);
    cairo_rectangle(target, p.canvas.areaX, p.canvas.areaY, p.canvas.areaW, p.canvas.areaH);
    cairo_clip(target);
    // cairo's fast anti-aliasing: for hairlines it looks the same as its default, and big30k's
    // PNG strokes in 1.0 s instead of 1.5.
    cairo_set_antialias(target, options.antialias ? CAIRO_ANTIALIAS_FAST : CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(target, lineWidthFor(options));
    const bool raster = options.format == OutputFormat::Png;
    cairo_set_line_cap(target, raster ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(target, raster ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_ROUND);
}

// Paints the page's background and strokes the list placed on it, clipped to its area.
void drawPage(render::Renderer& renderer, render::RenderView& view, CairoSink& sink, cairo_t* target,
              int64_t listOffset, const ListPlacement& p, const ExportOptions& options) {
    // The background must cover the whole page, margins included, and cairo_paint stops at the
    // clip, so the last page's clip is lifted first.
    cairo_reset_clip(target);
    paintBackground(target, options);
    prepareContext(target, p, options);
    sink.start(target, p.mapping);
    drawList(renderer, view, listOffset);
    if (p.refitSteps > 0 && !refitToDrawn(view, sink.measured(), p.refitSteps, p.unseenSteps)) {
        sink.start(target, p.mapping);
        drawList(renderer, view, listOffset);
    }
    sink.flush();
    // Flushing needs the context, so it is taken away only afterwards. Without one the sink draws
    // nothing, which lets placeList walk the next block just to measure it.
    sink.start(nullptr, p.mapping);
}

std::vector<std::string> layerNames(const render::RenderView& view) {
    std::vector<std::string> names;
    display_list::ListDirectory directory;
    if (!view.listFile || !display_list::readListDirectory(*view.listFile, view, directory)) return names;
    for (int i = 0; i < view.layerCount; ++i)
        names.emplace_back(display_list::nameRecordAt(directory.layerNameRecords, i));
    return names;
}

// One load and its renderer: what an export holds while it walks the drawing.
struct Session {
    // Members are built in this order and destroyed in reverse: the machine uses the backend, and
    // the loader uses the machine and the progress, so those must come first.
    platform::FakeBackend backend;
    platform::Machine machine{backend};
    dwg::NoLoadProgress progress;
    dwg::LoaderContext loader{machine.dos, progress};
    dwg::LoadedDrawing drawing;
    render::RenderView view;
    int64_t listStart = 0;
    Session() = default;
    // Runs before any member is destroyed, so the loader is still whole when it closes the
    // drawing, on early returns too.
    ~Session() { dwg::closeDrawing(loader, drawing); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

}  // namespace

std::vector<uint8_t> readVectorFontFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    constexpr size_t HEADER_BYTES = 4;  // never interpreted
    // A file that cannot be opened yields no bytes and leaves here too, as does one with nothing
    // after its header: 4 bytes give an empty result, 5 give one byte.
    if (bytes.size() <= HEADER_BYTES) return {};
    bytes.erase(bytes.begin(), bytes.begin() + HEADER_BYTES);
    return bytes;
}

ExportOutcome exportDrawing(const std::string& drawingPath, const std::string& outputPath, const ExportOptions& options,
                            std::span<const uint8_t> vectorFont) {
    ExportOutcome outcome;
    if (std::string reason = unreadableReason(drawingPath); !reason.empty()) {
        outcome.message = std::move(reason);
        return outcome;
    }

    Session s;
    if (options.shxText && !options.fontDirectory.empty()) s.loader.fontHooks = dwg::shxFontHooks(s.machine.dos);
    const std::string_view fontDirectory = options.shxText ? std::string_view(options.fontDirectory) : "";
    const dwg::LoadResult result = dwg::loadDrawing(s.loader, s.drawing, drawingPath, {fontDirectory});
    if (result != dwg::LOAD_OK || !s.drawing.listFile.isOpen()) {
        outcome.message = loadFailure(result);
        return outcome;
    }
    render::RenderView& view = s.view;
    view.header() = s.drawing.header;
    view.tables() = s.drawing.tables();
    const bool paper = options.space == SpaceChoice::Paper ||
                       (options.space == SpaceChoice::AsOpened && s.drawing.paperSpaceCurrent);
    view.spaceFilter = paper ? render::SPACE_PAPER : render::SPACE_MODEL;
    // Noted before hideLayers hands the same file to the directory reader, so the walk's start
    // does not hang on where that leaves it.
    s.listStart = view.listFile->tell();
    hideLayers(view, options.hiddenLayers);

    const ColourTable colours = colourTable(options);
    // Draws nothing until started: the extents pass walks before the output's size is known.
    CairoSink sink(colours);
    render::Renderer renderer(sink, &s.machine.dos);
    render::initRenderer(renderer, vectorFont, view.blockCount != 0);
    render::installTextHandler(renderer);
    // The sink gets addresses inside the renderer's record and can so read the layer, or type, of
    // what is being drawn; the renderer must not move or go while the sink is in use.
    sink.readLayerFrom(&renderer.record.header.layer);
    if (options.fillSolids) sink.fillQuadsFrom(&renderer.record.header.type);
    renderer.shxTextOn = options.shxText;
    // One drawing per process, a batch running as many as there are cores: the passes stay on
    // this thread (worker renderers and a copy of the list would cost memory and no time).
    renderer.passThreads = 1;
    // Curves get the segments of the output's size, past the screen's cap (the viewer's own
    // frame keeps it, to draw what the viewer draws).
    if (!options.viewerFrame) renderer.maxCurveSegments = render::MAX_FINE_SEGMENTS;
    if (options.colours == ColourScheme::Screen) {
        render::setColourScheme(renderer, 0, screenBackground(options.background));
    } else {
        // The sink is handed colour numbers themselves; the table above turns them into RGB.
        for (size_t i = 0; i < renderer.aciToScreen.size(); ++i) renderer.aciToScreen[i] = uint8_t(i);
    }

    const ListPlacement main = placeList(renderer, view, sink, s.listStart, options, 0.0);
    // The file, names and filter are declared before the surface, so they outlive it: on an early
    // return, destroying the surface can still send cairo's last bytes through the filter.
    std::ofstream svgFile;
    std::vector<std::string> svgLayerNames;
    SvgLayerFilter svg(svgFile, sink.pathLayers(), svgLayerNames);
    if (options.format == OutputFormat::Svg) {
        sink.strokeLayerByLayer(true);
        svgFile.open(outputPath, std::ios::binary | std::ios::trunc);
        if (!svgFile) {
            outcome.message = "cannot write " + outputPath + ": " + std::strerror(errno);
            return outcome;
        }
    }
    Surface surface = createSurface(options, main.canvas, outputPath, &svg);
    // cairo reports a failure as a surface in an error state, not as null; null comes only from
    // createSurface for a format outside its cases.
    if (!surface || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        outcome.message = "cannot write " + outputPath + ": " +
                          cairo_status_to_string(surface ? cairo_surface_status(surface.get())
                                                         : CAIRO_STATUS_NO_MEMORY);
        return outcome;
    }
    Context context(cairo_create(surface.get()));
    cairo_t* target = context.get();
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    if (options.format == OutputFormat::Svg) {
        svgLayerNames = layerNames(view);
        // cairo holds an SVG document whole until it is finished: a large drawing is written
        // as documents of a bounded size, which the filter joins into one.
        sink.cutDocumentsEvery(SVG_DOCUMENT_VERTICES, [&]() -> cairo_t* {
            // The surface about to be dropped takes its error state with it, so the first error is
            // kept in status. Finishing sends the rest of this document through the filter, which
            // is why endDocument comes after it and before the next surface is made. The new
            // context starts with cairo's defaults and gets the page's clip and line settings
            // again, but no background, which the first document already holds.
            if (status == CAIRO_STATUS_SUCCESS) status = cairo_status(context.get());
            context.reset();
            cairo_surface_finish(surface.get());
            if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
            svg.endDocument(false);
            surface = createSurface(options, main.canvas, outputPath, &svg);
            context.reset(cairo_create(surface.get()));
            prepareContext(context.get(), main, options);
            return context.get();
        });
    }
    drawPage(renderer, view, sink, target, s.listStart, main, options);
    // An SVG cut may have replaced the context during the walk, leaving the old pointer dangling.
    target = context.get();
    outcome.segments = sink.segments();

    if (options.blockPages && options.format == OutputFormat::Pdf) {
        int pageNumber = 1;
        for (const NamedBlock& block : namedBlocks(view)) {
            view.spaceFilter = render::SPACE_BOTH;
            const ListPlacement page = placeList(renderer, view, sink, block.listOffset, options,
                                                 TITLE_BAND_MM * POINTS_PER_MM);
            // Ends the page before, so the last page is left for cairo_surface_finish to emit. The
            // size must be set after this and before anything is drawn on the new page.
            cairo_show_page(target);
            cairo_pdf_surface_set_size(surface.get(), page.canvas.width, page.canvas.height);
            drawPage(renderer, view, sink, target, block.listOffset, page, options);
            drawTitle(target, page, block.name, colours[7], vectorFont);
            // A bookmark per block page: the catalogue's table of contents.
            ++pageNumber;
            // The drawing itself is page 1, so the first block links to "page=2".
            const std::string link = "page=" + std::to_string(pageNumber);
            cairo_pdf_surface_add_outline(surface.get(), CAIRO_PDF_OUTLINE_ROOT, block.name.c_str(), link.c_str(),
                                          cairo_pdf_outline_flags_t(0));
            outcome.segments += sink.segments();
        }
    }
    render::shutdownRenderer(renderer);

    // Read while the context still exists; target dangles after the reset. An error noted at a cut
    // is kept.
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_status(target);
    context.reset();
    // A PNG surface is only memory, and its pixels must be read before cairo_surface_finish ends
    // its use.
    if (status == CAIRO_STATUS_SUCCESS && options.format == OutputFormat::Png) {
        if (const std::string reason = writePngFile(surface.get(), outputPath); !reason.empty()) {
            outcome.message = "cannot write " + outputPath + ": " + reason;
            return outcome;
        }
    }
    cairo_surface_finish(surface.get());
    // PDF and SVG output is still being written during the finish, so a full disk may show only
    // now.
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
    if (options.format == OutputFormat::Svg) {
        // Only after the finish has the filter received cairo's last bytes, and closing flushes
        // what the stream still holds, so the stream is checked last.
        svg.finish();
        svgFile.close();
        if (status == CAIRO_STATUS_SUCCESS && !svgFile) status = CAIRO_STATUS_WRITE_ERROR;
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        outcome.message = "cannot write " + outputPath + ": " + cairo_status_to_string(status);
        return outcome;
    }
    surface.reset();
    outcome.status = s.drawing.damaged ? ExportStatus::ConvertedInPart : ExportStatus::Converted;
    if (s.drawing.damaged) outcome.message = "damaged drawing, converted in part";
    return outcome;
}

}  // namespace lum::exporting
