// The 34 MB drawing made by another program: the scan finds the counts of its EXPECTED.jsonl, and
// the loader converts every entity its README describes (30 000 cells of 8 lines, 2 circles,
// 2 arcs, a text, a solid, a 3D face, a polyline or every tenth a mesh, and an insert).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "dwg/drawing_summary.h"
#include "fixture_support.h"

namespace lum::dwg {
namespace {

const std::string BIG_DIR = std::string(LUM_SHARED_DIR) + "/dwg-big/";

// "KEY": {"A": 1, "B": 2} of a one-line JSON object, as formatTypeCounts writes it: "A:1 B:2".
std::string countsOf(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\": {");
    if (at == std::string::npos) return "?";
    const size_t open = json.find('{', at), close = json.find('}', at);
    std::map<std::string, std::string> counts;
    std::string body = json.substr(open + 1, close - open - 1);
    size_t p = 0;
    while ((p = body.find('"', p)) != std::string::npos) {
        const size_t q = body.find('"', p + 1);
        const std::string name = body.substr(p + 1, q - p - 1);
        const size_t colon = body.find(':', q);
        size_t end = body.find(',', colon);
        if (end == std::string::npos) end = body.size();
        std::string n = body.substr(colon + 1, end - colon - 1);
        n.erase(0, n.find_first_not_of(' '));
        counts[name] = n;
        p = end;
    }
    std::string out;
    for (const auto& [name, n] : counts) out += (out.empty() ? "" : " ") + name + ":" + n;
    return out;
}

std::string numberOf(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\": ");
    if (at == std::string::npos) return "?";
    const size_t start = at + key.size() + 4;
    return json.substr(start, json.find_first_of(",}", start) - start);
}

TEST(BigDrawing, ScanAndLoadAgreeWithItsDescription) {
    std::ifstream in(BIG_DIR + "EXPECTED.jsonl");
    std::string line;
    std::string expected;
    while (std::getline(in, line))
        if (line.find("\"big30k.dwg\"") != std::string::npos) expected = line;
    ASSERT_FALSE(expected.empty());

    fixture::Harness h;
    const DrawingSummary s = scanDrawingFile(h.dos(), BIG_DIR + "big30k.dwg");
    EXPECT_EQ(std::to_string(s.version), numberOf(expected, "version"));
    EXPECT_EQ(std::to_string(s.layers.size()), numberOf(expected, "layers"));
    EXPECT_EQ(std::to_string(s.blocks.size()), numberOf(expected, "blocks"));
    EXPECT_EQ(std::to_string(s.styles.size()), numberOf(expected, "styles"));
    EXPECT_EQ(std::to_string(s.deleted), numberOf(expected, "deleted"));
    EXPECT_EQ(formatTypeCounts(s.entities), countsOf(expected, "entities"));
    EXPECT_EQ(formatTypeCounts(s.blockEntities), countsOf(expected, "blockEntities"));
    EXPECT_FALSE(s.damaged);

    const fixture::Loaded l = h.loadFile(BIG_DIR + "big30k.dwg");
    EXPECT_EQ(std::to_string(int(l.result)), numberOf(expected, "result"));
    ASSERT_EQ(l.result, LOAD_OK);
    EXPECT_FALSE(l.main.damaged);
    std::map<uint8_t, size_t> items, records;
    for (const fixture::Record& r : l.main.records) {
        records[r.header.type] += 1;
        items[r.header.type] += r.header.count;
    }
    EXPECT_EQ(items[DL_LINES_2D] + items[DL_LINES_3D], 240000u);
    EXPECT_EQ(items[DL_CIRCLES], 60000u);
    EXPECT_EQ(items[DL_ARCS], 60000u);
    EXPECT_EQ(items[DL_QUADS], 30000u);
    EXPECT_EQ(records[DL_TEXT], 30000u);
    EXPECT_EQ(records[DL_INSERT], 30000u);
    EXPECT_EQ(records[DL_FACES], 30000u);
    EXPECT_EQ(records[DL_POLYLINE] + records[DL_POLYLINE_BULGE], 30000u);
    EXPECT_EQ(records[DL_MESH] + records[DL_MESH_CLOSED_M] + records[DL_MESH_CLOSED_N] + records[DL_MESH_CLOSED_MN],
              3000u);
    // The nested block reached through the inserts and its two inner blocks all have lists.
    ASSERT_EQ(l.blockOffsets.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(l.blockOffsets[i], 0) << i;
        EXPECT_FALSE(l.blocks[i].damaged);
    }
}

}  // namespace
}  // namespace lum::dwg
