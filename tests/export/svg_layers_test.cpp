// The SVG's paths grouped by layer: on a small document of cairo's shape, and on the demo
// drawing's export, whose layers each get their titled group.

#include <gtest/gtest.h>

#include <sstream>

#include "export/drawing_export.h"
#include "export/export_support.h"
#include "export/svg_layers.h"

namespace lum::exporting {
namespace {

using namespace testing;

constexpr std::string_view HEAD = "<svg>\n<g id=\"surface1\">\n<rect/>\n";
constexpr std::string_view TAIL = "</g>\n</svg>\n";

std::string document(std::initializer_list<std::string_view> paths) {
    std::string s(HEAD);
    for (std::string_view p : paths) s += "<path d=\"" + std::string(p) + "\"/>\n";
    return s + std::string(TAIL);
}

TEST(SvgLayers, PathsGoToTheirLayersGroupInFirstDrawnOrder) {
    const std::string svg = document({"a", "b", "c", "d"});
    const std::vector<uint16_t> layers = {2, 0, 2, 5};
    std::ostringstream out;
    EXPECT_TRUE(writeGroupedByLayer(out, svg, layers, {"0", "ONE", "R&D <old>"}));
    EXPECT_EQ(out.str(), std::string(HEAD) +
                             "<g id=\"layer-2\" class=\"layer\"><title>R&amp;D &lt;old&gt;</title>\n"
                             "<path d=\"a\"/>\n<path d=\"c\"/>\n</g>\n"
                             "<g id=\"layer-0\" class=\"layer\"><title>0</title>\n<path d=\"b\"/>\n</g>\n"
                             "<g id=\"layer-5\" class=\"layer\"><title>5</title>\n<path d=\"d\"/>\n</g>\n" +
                             std::string(TAIL));
}

TEST(SvgLayers, ADocumentThatDoesNotMatchIsLeftAsItIs) {
    const std::string svg = document({"a", "b"});
    const std::string interleaved = std::string(HEAD) + "<path d=\"a\"/>\n<g/>\n<path d=\"b\"/>\n" + std::string(TAIL);
    struct Case {
        std::string svg;
        std::vector<uint16_t> layers;
    };
    const Case cases[] = {
        {svg, {0}},                                  // fewer strokes than paths
        {svg, {0, 1, 2}},                            // more
        {interleaved, {0, 1}},                       // something between the paths
        {std::string(HEAD) + "<path d=\"a\"", {0}},  // cut short
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        EXPECT_FALSE(writeGroupedByLayer(out, c.svg, c.layers, {}));
        EXPECT_EQ(out.str(), c.svg);
    }
}

TEST(SvgLayers, NamesAreEscapedForXml) {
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
        EXPECT_EQ(svg.find(title), svg.rfind(title)) << layer << " has one group";
    }
    // No path outside a layer group: every path follows a group's title or another path.
    size_t at = 0, paths = 0;
    while ((at = svg.find("<path ", at)) != std::string::npos) {
        const std::string_view before = std::string_view(svg).substr(0, at);
        EXPECT_TRUE(before.ends_with("</title>\n") || before.ends_with("/>\n")) << at;
        ++paths;
        ++at;
    }
    EXPECT_GT(paths, 10u);
}

}  // namespace
}  // namespace lum::exporting
