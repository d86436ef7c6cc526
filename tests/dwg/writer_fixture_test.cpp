// The fixture writer itself: its files are laid out as AutoCAD lays out R12 drawings (header,
// sentinels, CRCs, section directory), and the loader and the scan read back what it wrote.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <numbers>

#include "dwg/drawing_summary.h"
#include "dwg_writer/r12_file_layout.h"
#include "fixture_support.h"

namespace lum::dwg {
namespace {

using namespace dwg_writer;

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One of every kind of entity, in the entities section and in two blocks.
DwgBuilder everything(int32_t version = 1009) {
    DwgBuilder b(version);
    b.layer("0", 7);
    const int16_t walls = b.layer("WALLS", 1);
    b.textStyle("STANDARD", "txt");
    b.style.layer = walls;
    b.line({0, 0}, {10, 0});
    b.line3d({0, 0, 0}, {1, 2, 3});
    b.point({1, 1, 0});
    b.circle({5, 5}, 2);
    b.arc({5, 5}, 3, 0, 1.5);
    b.trace({{{0, 0}, {1, 0}, {0, 1}, {1, 1}}});
    b.solid({{{0, 0}, {1, 0}, {0, 1}, {1, 1}}});
    b.text({1, 1}, 2.5, "Hello", {.rotation = 0.5});
    b.shape({2, 2}, 1.0, 131);
    b.beginBlock("DOOR", {1, 2});
    b.line({0, 0}, {1, 1});
    b.attdef("TAG", "Tag?", "X", {0, 0});
    b.endBlock();
    b.beginBlock("*D1");
    b.line({0, 0}, {2, 0});
    b.polyline2d({{0, 0, 0.5}, {1, 0}, {1, 1}}, {.closed = true});
    b.endBlock();
    b.insert("DOOR", {3, 3}, {.xScale = 2, .rotation = 1}, {{"TAG", "VAL", {0, 0}, 1}});
    b.dimension("*D1", {.insertPoint = P2{1, 2}});
    b.jumpNext(2);
    b.polyline3d({{0, 0, 0}, {1, 1, 1}});
    b.face3d({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}}}, 3);
    b.mesh(2, 2, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}});
    b.polyface({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{1, 2, 3, 4}, 4}});
    b.viewport({0, 0, 0}, 10, 10);
    b.viewport({0, 0, 0}, 10, 10, {1});
    b.line3dEntity({0, 0, 0}, {1, 1, 1});
    b.deleteNext();
    b.line({0, 0}, {1, 1});
    return b;
}

uint16_t storedCrc(const std::vector<uint8_t>& d, size_t at) { return loadU16(d.data() + at); }

TEST(Writer, LaysOutTheFileAsAutocadDoes) {
    const std::vector<uint8_t> d = everything().finish();
    const DwgHeader h = decodeDwgHeader(d.data());
    EXPECT_EQ(std::string(d.begin(), d.begin() + 6), "AC1009");
    EXPECT_EQ(h.entitiesStart, 0x6CF);
    EXPECT_EQ(crc16(std::span(d.data(), HEADER_CRC)), storedCrc(d, HEADER_CRC));
    EXPECT_TRUE(std::equal(HEADER_END.begin(), HEADER_END.end(), d.begin() + HEADER_CRC + 2));
    EXPECT_TRUE(std::equal(ENTITIES_END.begin(), ENTITIES_END.end(), d.begin() + h.entitiesEnd));

    // Every entity of every section ends with the CRC of its bytes.
    auto checkSection = [&](uint32_t start, uint32_t end) {
        int entities = 0;
        for (uint32_t pos = start; pos < end; ++entities) {
            const EntityHeader e = decodeEntityHeader(d.data() + pos);
            EXPECT_GE(e.length, 10);
            EXPECT_EQ(crc16(std::span(d.data() + pos, size_t(e.length) - 2)), storedCrc(d, pos + size_t(e.length) - 2))
                << "entity type " << int(e.type) << " at " << pos;
            pos += uint32_t(e.length);
        }
        return entities;
    };
    EXPECT_GT(checkSection(uint32_t(h.entitiesStart), uint32_t(h.entitiesEnd)), 20);
    const uint32_t blocksSize = loadU32(d.data() + HDR_BLOCKS_SIZE) & ~BLOCKS_SIZE_MARK;
    const uint32_t extrasSize = loadU32(d.data() + HDR_EXTRAS_SIZE) & ~EXTRAS_SIZE_MARK;
    EXPECT_GT(checkSection(uint32_t(h.blocksStart), uint32_t(h.blocksStart) + blocksSize), 5);
    EXPECT_EQ(checkSection(uint32_t(h.extrasStart), uint32_t(h.extrasStart) + extrasSize),
              3);  // jump, polyline, jump back

    // Tables between their sentinels, every entry with its CRC.
    for (const TableLayout& t : TABLES) {
        const TableDescriptor td = decodeTableDescriptor(d.data() + t.descriptorOffset);
        SCOPED_TRACE(std::string(t.name));
        EXPECT_EQ(td.recordSize, t.entryBytes);
        EXPECT_TRUE(std::equal(t.begin.begin(), t.begin.end(), d.begin() + td.fileOffset - 16));
        const size_t end = size_t(td.fileOffset) + size_t(td.recordSize) * size_t(td.count);
        EXPECT_TRUE(std::equal(t.end.begin(), t.end.end(), d.begin() + long(end)));
        for (int i = 0; i < td.count; ++i) {
            const size_t e = size_t(td.fileOffset) + size_t(i) * size_t(td.recordSize);
            EXPECT_EQ(crc16(std::span(d.data() + e, size_t(td.recordSize) - 2)),
                      storedCrc(d, e + size_t(td.recordSize) - 2));
        }
    }

    // The closing directory repeats the section offsets and ends the file.
    const size_t dir = d.size() - 16 - DIRECTORY_BYTES;
    EXPECT_TRUE(std::equal(DIRECTORY_END.begin(), DIRECTORY_END.end(), d.end() - 16));
    EXPECT_EQ(loadU16(d.data() + dir + 2), DIRECTORY_BYTES);
    EXPECT_EQ(loadI32(d.data() + dir + 4), h.entitiesStart);
    EXPECT_EQ(loadI32(d.data() + dir + 12), h.blocksStart);
    EXPECT_EQ(loadU32(d.data() + dir + DIRECTORY_BYTES - 6), dir);
    EXPECT_EQ(crc16(std::span(d.data() + dir, DIRECTORY_BYTES - 2u)), storedCrc(d, dir + DIRECTORY_BYTES - 2));
}

TEST(Writer, HeaderVariablesMatchANewAutocadDrawing) {
    // The writer's empty drawing and AutoCAD's blank one agree on every header variable (the
    // section offsets, table descriptors and CRC aside).
    const std::vector<uint8_t> real = readFile(std::string(LUM_SHARED_DIR) + "/dwg/mjs-AC1009-blank-BLANK.DWG");
    ASSERT_GT(real.size(), 0x6CFu);
    DwgBuilder b;
    b.layer("0", 7);
    const std::vector<uint8_t> ours = b.finish();
    int differing = 0;
    for (size_t i = 0x5E; i < HEADER_CRC; ++i) {
        bool descriptor = false;
        for (const TableLayout& t : TABLES) descriptor |= i >= t.descriptorOffset && i < t.descriptorOffset + 10;
        if (!descriptor && ours[i] != real[i]) ++differing;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(std::equal(ours.begin() + 6, ours.begin() + 20, real.begin() + 6));
}

// Entities written again with the values AutoCAD stored come out byte for byte as AutoCAD wrote
// them, CRC included.
TEST(Writer, EntitiesMatchAutocadsBytes) {
    const std::vector<uint8_t> real = readFile(std::string(LUM_SHARED_DIR) + "/dwg/libredwg-r11-entities-2d.dwg");
    ASSERT_GT(real.size(), 0xA00u);
    DwgBuilder b;
    b.blockIndex("BLOCK1");
    b.point({1, 2, 3});
    b.line3d({2, 3, 4}, {3, 4, 5});
    b.style.elevation = 5.0;
    b.arc({5, 5}, 1, 1.5 * std::numbers::pi, 0);
    b.style.elevation = 2.0;
    b.circle({3, 1}, 1);
    b.text({1, 4}, 0.75, "FOO", {.alignment = 3, .alignmentPoint = {3, 4}});
    b.solid({{{7, 1}, {8, 2}, {7, 3}, {8, 4}}});
    b.style.elevation = 3.0;
    b.insert("BLOCK1", {6, 1}, {.xScale = 0.5, .yScale = 0.5, .zScale = 0.5, .rotation = std::numbers::pi / 6});
    const std::vector<uint8_t> ours = b.finish();
    // The same entities in AutoCAD's file (the TRACE and the deleted entity in between left out).
    const std::pair<size_t, size_t> theirs[] = {{0x6CF, 34}, {0x6F1, 58}, {0x72B, 58}, {0x765, 42},
                                                {0x78F, 64}, {0x8CB, 82}, {0x85B, 68}};
    size_t at = decodeDwgHeader(ours.data()).entitiesStart;
    for (const auto& [offset, length] : theirs) {
        SCOPED_TRACE(offset);
        ASSERT_LE(at + length, ours.size());
        EXPECT_EQ(std::vector<uint8_t>(ours.begin() + long(at), ours.begin() + long(at + length)),
                  std::vector<uint8_t>(real.begin() + long(offset), real.begin() + long(offset + length)));
        at += length;
    }

    // A 2D line with a handle, as in AutoCAD's LINE1 drawing.
    const std::vector<uint8_t> line1 = readFile(std::string(LUM_SHARED_DIR) + "/dwg/mjs-AC1009-entity-line-LINE1.DWG");
    ASSERT_GT(line1.size(), 0x6FBu);
    DwgBuilder c;
    c.style.handle = {0x4C};
    c.line({1, 1}, {2, 2});
    const std::vector<uint8_t> mine = c.finish();
    EXPECT_EQ(std::vector<uint8_t>(mine.begin() + 0x6CF, mine.begin() + 0x6FB),
              std::vector<uint8_t>(line1.begin() + 0x6CF, line1.begin() + 0x6FB));

    // AC1006: no CRCs, the header 0x512 bytes long.
    const std::vector<uint8_t> r10 = readFile(std::string(LUM_SHARED_DIR) + "/dwg/libredwg-r10-entities.dwg");
    ASSERT_GT(r10.size(), 0x5A2u);
    DwgBuilder old(1006);
    old.line({2, 3}, {3, 4});
    old.circle({3, 1}, 1);
    const std::vector<uint8_t> o = old.finish();
    EXPECT_EQ(decodeDwgHeader(o.data()).entitiesStart, decodeDwgHeader(r10.data()).entitiesStart);
    EXPECT_EQ(std::vector<uint8_t>(o.begin() + 0x512, o.begin() + 0x512 + 40),
              std::vector<uint8_t>(r10.begin() + 0x52A, r10.begin() + 0x552));
    EXPECT_EQ(std::vector<uint8_t>(o.begin() + 0x53A, o.begin() + 0x55A),
              std::vector<uint8_t>(r10.begin() + 0x582, r10.begin() + 0x5A2));
}

TEST(Writer, ScanCountsWhatWasWritten) {
    const std::vector<uint8_t> d = everything().finish();
    const DrawingSummary s = scanDrawing(d);
    EXPECT_EQ(s.result, LOAD_OK);
    EXPECT_EQ(s.version, 1009);
    EXPECT_FALSE(s.damaged);
    ASSERT_EQ(s.layers.size(), 2u);
    EXPECT_EQ(s.layers[1].name, "WALLS");
    EXPECT_EQ(s.layers[1].colour, 1);
    ASSERT_EQ(s.blocks.size(), 2u);
    EXPECT_EQ(s.blocks[0].name, "DOOR");
    EXPECT_EQ(s.blocks[1].name, "*D1");
    EXPECT_TRUE(s.blocks[0].used);
    ASSERT_EQ(s.styles.size(), 1u);
    EXPECT_EQ(s.styles[0].fontFile, "txt");
    EXPECT_EQ(formatTypeCounts(s.entities),
              "3DFACE:1 3DLINE:1 ARC:1 ATTRIB:1 CIRCLE:1 DIMENSION:1 INSERT:1 JUMP:2 LINE:2 POINT:1 POLYLINE:3 "
              "SEQEND:4 SHAPE:1 SOLID:1 TEXT:1 TRACE:1 VERTEX:11 VIEWPORT:2");
    EXPECT_EQ(formatTypeCounts(s.blockEntities), "ATTDEF:1 BLOCK:2 ENDBLK:2 LINE:2 POLYLINE:1 SEQEND:1 VERTEX:3");
    EXPECT_EQ(s.deleted, 1u);
}

TEST(Writer, EveryVersionLoads) {
    fixture::Harness h;
    for (int32_t v : {1002, 1003, 1004, 1005, 1006, 1009}) {
        SCOPED_TRACE(v);
        DwgBuilder b = everything(v);
        const std::vector<uint8_t> d = b.finish();
        const DrawingSummary s = scanDrawing(d);
        EXPECT_EQ(s.version, v);
        EXPECT_FALSE(s.damaged);
        EXPECT_EQ(s.entities[ET_LINE], 2u);
        const fixture::Loaded l = h.load(d);
        ASSERT_EQ(l.result, LOAD_OK);
        EXPECT_FALSE(l.main.damaged);
        EXPECT_GT(l.main.records.size(), 8u);
        EXPECT_EQ(l.countType(DL_INSERT), 1u);
        EXPECT_EQ(l.countType(DL_INSERT_DIMENSION), 1u);
    }
}

}  // namespace
}  // namespace lum::dwg
