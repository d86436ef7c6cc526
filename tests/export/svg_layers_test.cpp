// The SVG's paths grouped by layer as cairo writes them: on small documents of cairo's shape,
// cut in pieces of every size, and on the demo drawing's export, whose layers each get one
// titled group.

#include <gtest/gtest.h>

#include <sstream>

#include "export/drawing_export.h"
#include "export/export_support.h"
#include "export/svg_layers.h"

namespace lum::exporting {
namespace {

using namespace testing;

// The part before the first path, with an element that is no path, so the tests see that the
// filter passes such content through untouched.
constexpr std::string_view HEAD = "<svg>\n<g id=\"surface1\">\n<rect/>\n";
constexpr std::string_view TAIL = "</g>\n</svg>\n";

// Each path ends in a newline, which belongs to the text the filter keeps inside the layer's
// group.
std::string document(std::initializer_list<std::string_view> paths) {
    std::string s(HEAD);
    for (std::string_view p : paths) s += "<path d=\"" + std::string(p) + "\"/>\n";
    return s + std::string(TAIL);
}

// The document through the filter in pieces of every size from one byte up.
std::vector<std::string> filtered(const std::string& svg, const std::vector<uint16_t>& layers,
                                  const std::vector<std::string>& names) {
    std::vector<std::string> outs;
    // The sizes are 1, 3, 7, 15 and so on while they do not exceed the document, so tags and
    // attributes get cut at many different places. The result must not depend on where.
    for (size_t piece = 1; piece <= svg.size(); piece = piece * 2 + 1) {
        std::ostringstream out;
        // The filter carries state from one write to the next, so each size needs a new one, and
        // finish must come before the output is read.
        SvgLayerFilter filter(out, layers, names);
        for (size_t at = 0; at < svg.size(); at += piece) filter.write(std::string_view(svg).substr(at, piece));
        filter.finish();
        outs.push_back(out.str());
    }
    return outs;
}

TEST(SvgLayers, EachRunOfALayersPathsGetsItsTitledGroup) {
    const std::string svg = document({"a", "b", "c", "d"});
    // One layer number per path, in document order: a and b share layer 2 and one group, c goes to
    // 0 and d to 5. The names are indexed by layer number, so 5, beyond the three names, is titled
    // by its number.
    const std::vector<uint16_t> layers = {2, 2, 0, 5};
    for (const std::string& out : filtered(svg, layers, {"0", "ONE", "R&D <old>"}))
        EXPECT_EQ(out, std::string(HEAD) +
                           "<g id=\"layer-2\" class=\"layer\"><title>R&amp;D &lt;old&gt;</title>\n"
                           "<path d=\"a\"/>\n<path d=\"b\"/>\n</g>\n"
                           "<g id=\"layer-0\" class=\"layer\"><title>0</title>\n<path d=\"c\"/>\n</g>\n"
                           "<g id=\"layer-5\" class=\"layer\"><title>5</title>\n<path d=\"d\"/>\n</g>\n" +
                           std::string(TAIL));
}

TEST(SvgLayers, DocumentsWrittenOneAfterAnotherJoinIntoOne) {
    const std::string first = document({"a", "b"});
    // A later document brings its own opening and closing lines, none of which may appear again in
    // the joined result.
    auto later = [](std::string_view path) {
        return "<?xml?>\n<svg>\n<g id=\"surface1\">\n" + std::string(path) + std::string(TAIL);
    };
    // Paths b and c come from different documents but are both on layer 1, so one group runs on
    // across the boundary.
    const std::string joined =
        std::string(HEAD) +
        "<g id=\"layer-0\" class=\"layer\"><title>0</title>\n<path d=\"a\"/>\n</g>\n"
        "<g id=\"layer-1\" class=\"layer\"><title>1</title>\n<path d=\"b\"/>\n<path d=\"c\"/>\n</g>\n"
        "<g id=\"layer-3\" class=\"layer\"><title>3</title>\n<path d=\"d\"/>\n</g>\n" +
        std::string(TAIL);
    const std::vector<uint16_t> layers = {0, 1, 1, 3};
    const std::vector<std::string> unnamed;
    const std::vector<std::string> withPaths = {first, later("<path d=\"c\"/>\n"), later("<path d=\"d\"/>\n")};
    // A last document without paths adds nothing, yet the closing tags must still be written, and
    // just once.
    const std::vector<std::string> endingEmpty = {withPaths[0], withPaths[1], withPaths[2], later("")};
    for (const auto* documents : {&withPaths, &endingEmpty}) {
        std::ostringstream out;
        SvgLayerFilter filter(out, layers, unnamed);
        for (size_t i = 0; i < documents->size(); ++i) {
            const std::string& d = (*documents)[i];
            for (size_t at = 0; at < d.size(); at += 7) filter.write(std::string_view(d).substr(at, 7));
            // Only the last document is ended with true; until then the filter cannot know whether
            // the open group and the closing tags are due.
            filter.endDocument(i + 1 == documents->size());
        }
        EXPECT_EQ(out.str(), joined) << documents->size() << " documents";
    }
}

TEST(SvgLayers, ClipPathsStayAndEveryGroupIsClosed) {
    struct Case {
        const char* what;
        std::string svg;
        std::vector<uint16_t> layers;
        std::string expected;
    };
    const std::string g0 = "<g id=\"layer-0\" class=\"layer\"><title>0</title>\n";
    const std::string g1 = "<g id=\"layer-1\" class=\"layer\"><title>1</title>\n";
    // The layers are used up by drawn paths only: in the first case the clip path takes none, so
    // the single entry 1 is left for path a. In the third, both paths are on layer 0 but the
    // element between them forces two groups. In the last, the unfinished tag is written out as it
    // stands, after the group is closed.
    const Case cases[] = {
        {"a clip path is not a stroke",
         "<svg><defs><clipPath id=\"c\"><path d=\"clip\"/></clipPath></defs><path d=\"a\"/></svg>",
         {1},
         "<svg><defs><clipPath id=\"c\"><path d=\"clip\"/></clipPath></defs>" + g1 + "<path d=\"a\"/></g>\n</svg>"},
        {"more paths than layers: the last layer goes on",
         "<svg><path d=\"a\"/><path d=\"b\"/></svg>",
         {1},
         "<svg>" + g1 + "<path d=\"a\"/><path d=\"b\"/></g>\n</svg>"},
        {"something between the paths ends the group",
         "<svg><path d=\"a\"/><g/><path d=\"b\"/></svg>",
         {0, 0},
         "<svg>" + g0 + "<path d=\"a\"/></g>\n<g/>" + g0 + "<path d=\"b\"/></g>\n</svg>"},
        {"a document cut short still closes its group",
         "<svg><path d=\"a\"/><path d=\"b",
         {0},
         "<svg>" + g0 + "<path d=\"a\"/></g>\n<path d=\"b"},
    };
    for (const Case& c : cases)
        for (const std::string& out : filtered(c.svg, c.layers, {})) EXPECT_EQ(out, c.expected) << c.what;
}

TEST(SvgLayers, NamesAreEscapedForXml) {
    // Bytes above ASCII become numeric references, 0xE9 giving &#xE9;, so the output is plain
    // ASCII here. The tab is replaced by a question mark.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"WALLS", "WALLS"},        {"A&B", "A&amp;B"},
        {"<x>", "&lt;x&gt;"},      {"say \"hi\"", "say &quot;hi&quot;"},
        {"it's", "it&apos;s"},     {"\xE9t\xE9", "&#xE9;t&#xE9;"},
        {"tab\there", "tab?here"},
    };
    for (const auto& [name, escaped] : cases) EXPECT_EQ(xmlEscaped(name), escaped) << name;
}

TEST(SvgLayers, TheDemoDrawingsLayersEachGetTheirGroup) {
    const std::string drawing = (fs::path(LUM_BIN_DIR) / "lum.dwg").string();
    ScratchDirectory scratch;
    ExportOptions options;
    options.format = OutputFormat::Svg;
    const std::string out = scratch / "demo.svg";
    ASSERT_EQ(
        exportDrawing(drawing, out, options, readVectorFontFile((fs::path(LUM_BIN_DIR) / "lum.vf").string())).status,
        ExportStatus::Converted);
    const std::string svg = readFile(out);
    EXPECT_NE(svg.find("width=\"1920px\" height=\"1440px\" viewBox=\"0 0 1920 1440\""), std::string::npos);
    for (const char* layer :
         {"TERRAIN", "WALLS", "ROOF", "WINDOWS", "TREES", "WATER", "TRACK", "SPIRAL", "DIMS", "TEXT"}) {
        const std::string title = "<title>" + std::string(layer) + "</title>";
        EXPECT_NE(svg.find(title), std::string::npos) << layer;
        // The first and the last occurrence being at one place means the title occurs exactly
        // once.
        EXPECT_EQ(svg.find(title), svg.rfind(title)) << layer << " has one group";
    }
    // No path outside a layer group: every path follows a group's title or another path.
    size_t at = 0, paths = 0;
    while ((at = svg.find("<path ", at)) != std::string::npos) {
        const std::string_view before = std::string_view(svg).substr(0, at);
        // The text just before a path must be the end of a group's title line or of a self-closed
        // element, so a path right after a closed group is caught.
        EXPECT_TRUE(before.ends_with("</title>\n") || before.ends_with("/>\n")) << at;
        ++paths;
        // Steps past this match; otherwise find would return the same place forever.
        ++at;
    }
    // The loop checks nothing if no path is found, so a minimum count is asked for.
    EXPECT_GT(paths, 10u);
}

}  // namespace
}  // namespace lum::exporting
