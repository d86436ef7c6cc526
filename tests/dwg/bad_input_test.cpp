// Damaged drawings: truncated copies of real files, random bytes, mutated headers, tables and
// entities (fixed seeds). Every load ends with a LoadResult; a load that succeeds leaves a
// display-list file whose every list is well formed. The suite also runs under ASan and UBSan.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "fixture_support.h"

namespace lum::dwg {
namespace {

using namespace dwg_writer;
using fixture::Harness;
using fixture::Loaded;

std::vector<uint8_t> readShared(const std::string& name) {
    std::ifstream in(std::string(LUM_SHARED_DIR) + "/dwg/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A drawing with every structure the loader follows: jumps, blocks in blocks, sequences of all
// kinds, faces, viewports with layer lists, text.
std::vector<uint8_t> richDrawing() {
    DwgBuilder b;
    b.layer("0", 7);
    b.layer("A", 1);
    b.layer("OFF", -2);
    b.textStyle("STANDARD", "txt");
    b.beginBlock("INNER", {1, 1});
    b.circle({0, 0}, 1);
    b.text({0, 0}, 1, "%%d%%1x");
    b.endBlock();
    b.beginBlock("OUTER");
    b.insert("INNER", {2, 2}, {.xScale = 2, .columns = 2, .rows = 2, .columnSpacing = 1, .rowSpacing = 1});
    b.polyline2d({{0, 0, 0.5}, {1, 0}, {1, 1, -0.5}}, {.closed = true});
    b.endBlock();
    b.insert("OUTER", {0, 0});
    b.style.layer = 1;
    b.line({0, 0}, {1, 1});
    b.line3d({0, 0, 0}, {1, 1, 1});
    b.jumpNext(2);
    b.arc({0, 0}, 2, 0, 1);
    b.polyline3d({{0, 0, 0}, {1, 0, 1}, {1, 1, 2}}, true);
    b.mesh(2, 3, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 1}});
    b.polyface({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{1, 2, 3, 4}, 4}, {{1, -3, 4, 0}, 3}});
    b.face3d({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, 5);
    b.viewport({0, 0, 0}, 10, 10);
    b.viewport({0, 0, 0}, 10, 10, {1, 2});
    b.dimension("*D1", {.insertPoint = P2{1, 1}, .extrusion = P3{0, 0, -1}});
    b.trace({{{0, 0}, {1, 0}, {0, 1}, {1, 1}}});
    b.style.thickness = 1.5;
    b.circle({0, 0}, 3, P3{0, 1, 0});
    return b.finish();
}

// A load either fails with one of the result codes or leaves lists a reader can walk.
void expectSound(const Loaded& l) {
    const uint8_t r = l.result;
    EXPECT_TRUE(r == LOAD_OK || r == LOAD_NO_MEMORY || r == LOAD_UNSUPPORTED || r == LOAD_NOT_DWG ||
                r == LOAD_NO_GRAPHICS || r == LOAD_OPEN_FAILED || r == LOAD_TOO_MANY_NAMES)
        << int(r);
    if (r != LOAD_OK) return;
    EXPECT_FALSE(l.main.damaged);
    for (const fixture::List& b : l.blocks) EXPECT_FALSE(b.damaged);
    EXPECT_EQ(l.layerFlags.size(), size_t(std::max<int16_t>(0, l.view.layerCount)));
}

TEST(BadInput, TruncatedCopiesOfRealDrawings) {
    Harness h;
    const char* files[] = {"libredwg-r11-entities-2d.dwg", "libredwg-r10-entities.dwg", "libredwg-r2.6-dim.dwg",
                           "mjs-status-AC1009-COMPLEX.DWG", "mjs-AC1009-entity-jump-JUMP1.DWG"};
    int loads = 0;
    for (const char* name : files) {
        const std::vector<uint8_t> full = readShared(name);
        ASSERT_GT(full.size(), 1000u) << name;
        const size_t step = std::max<size_t>(1, full.size() / 300);
        for (size_t n = 0; n < full.size(); n += step) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(n));
            expectSound(h.loadScratch(std::vector<uint8_t>(full.begin(), full.begin() + long(n))));
            ++loads;
        }
    }
    EXPECT_GT(loads, 1000);
}

// A real drawing cut short inside a table the loader reads (its missing entries would read as
// layers off, blocks without definition, styles without font) or inside its entities loads
// what it can and is marked damaged; cut nowhere it is not.
TEST(BadInput, CutInsideATableOrTheEntitiesIsDamaged) {
    enum Area { LAYERS, BLOCKS, STYLES, ENTITIES, WHOLE };
    const struct {
        const char* file;
        Area area;
        int32_t fromAreaEnd;  // the cut, in bytes before the area's end
    } cases[] = {
        {"libredwg-r10-entities.dwg", LAYERS, 30},  // AC1006: every entity is on a layer of the cut
        {"libredwg-r10-entities.dwg", LAYERS, 1},
        {"libredwg-r10-entities.dwg", BLOCKS, 50},
        {"libredwg-r10-entities.dwg", STYLES, 100},
        {"libredwg-r10-entities.dwg", ENTITIES, 20},
        {"libredwg-r10-entities.dwg", WHOLE, 0},
        {"mjs-AC1009-entity-line-LINE1.DWG", LAYERS, 20},  // no blocks, no jumps
        {"mjs-AC1009-entity-line-LINE1.DWG", STYLES, 1},
        {"mjs-AC1009-entity-line-LINE1.DWG", WHOLE, 0},
        {"mjs-status-AC1009-COMPLEX.DWG", BLOCKS, 10},
        {"mjs-status-AC1009-COMPLEX.DWG", STYLES, 150},
    };
    Harness h;
    for (const auto& c : cases) {
        const std::vector<uint8_t> full = readShared(c.file);
        ASSERT_GT(full.size(), size_t(DWG_HEADER_BYTES)) << c.file;
        const DwgHeader hd = decodeDwgHeader(full.data());
        const auto tableEnd = [](const TableDescriptor& t) { return t.fileOffset + int32_t(t.count) * t.recordSize; };
        const int32_t areaEnd = c.area == LAYERS     ? tableEnd(hd.layerTable)
                                : c.area == BLOCKS   ? tableEnd(hd.blockTable)
                                : c.area == STYLES   ? tableEnd(hd.styleTable)
                                : c.area == ENTITIES ? hd.entitiesEnd
                                                     : int32_t(full.size());
        const int32_t cut = areaEnd - c.fromAreaEnd;
        SCOPED_TRACE(std::string(c.file) + " cut at " + std::to_string(cut));
        ASSERT_GT(cut, int32_t(DWG_HEADER_BYTES));
        ASSERT_LE(size_t(cut), full.size());
        const Loaded l = h.loadScratch(std::vector<uint8_t>(full.begin(), full.begin() + cut));
        ASSERT_EQ(l.result, LOAD_OK);
        EXPECT_EQ(h.drawing().damaged, c.area != WHOLE);
    }
}

TEST(BadInput, TruncatedWriterDrawingAtEveryLengthNearItsSections) {
    Harness h;
    const std::vector<uint8_t> full = richDrawing();
    const DwgHeader hd = decodeDwgHeader(full.data());
    for (int32_t mark : {hd.entitiesStart, hd.entitiesEnd, hd.blocksStart, hd.extrasStart}) {
        for (int32_t n = mark - 40; n <= mark + 40; ++n) {
            if (n < 0 || size_t(n) > full.size()) continue;
            SCOPED_TRACE(n);
            expectSound(h.loadScratch(std::vector<uint8_t>(full.begin(), full.begin() + n)));
        }
    }
}

TEST(BadInput, RandomBytesBehindAValidSignature) {
    Harness h;
    std::mt19937 rng(12345);
    for (int i = 0; i < 150; ++i) {
        std::vector<uint8_t> bytes(size_t(rng() % 4096) + 80);
        for (uint8_t& c : bytes) c = uint8_t(rng());
        if (i % 3 != 0) std::memcpy(bytes.data(), "AC1009", 6);
        if (i % 3 == 1) {
            // Offsets and table descriptors that point inside the file.
            const uint32_t size = uint32_t(bytes.size());
            for (uint32_t at : {HDR_ENTITIES_START, HDR_ENTITIES_END, HDR_BLOCKS_START, HDR_EXTRAS_START})
                storeU32(bytes.data() + at, rng() % size);
            for (uint32_t at : {HDR_BLOCK_TABLE, HDR_LAYER_TABLE, HDR_STYLE_TABLE}) {
                storeI16(bytes.data() + at, int16_t(rng() % 300));
                storeI16(bytes.data() + at + 2, int16_t(rng() % 20));
                storeU32(bytes.data() + at + 6, rng() % size);
            }
        }
        SCOPED_TRACE(i);
        expectSound(h.loadScratch(bytes));
    }
}

TEST(BadInput, MutatedHeaderFields) {
    Harness h;
    const std::vector<uint8_t> base = richDrawing();
    const int32_t size = int32_t(base.size());
    const int32_t values32[] = {0, 1, -1, 8, size - 1, size, size + 1, 0x7FFFFFFF, int32_t(0x80000000), 0x00FFFFFF};
    const int16_t values16[] = {0, 1, -1, 2, 7, 8, 255, 256, 0x7FFF, int16_t(0x8000)};
    int loads = 0;
    for (uint32_t at : {HDR_ENTITIES_START, HDR_ENTITIES_END, HDR_BLOCKS_START, HDR_EXTRAS_START}) {
        for (int32_t v : values32) {
            std::vector<uint8_t> d = base;
            storeI32(d.data() + at, v);
            SCOPED_TRACE(std::to_string(at) + "=" + std::to_string(v));
            expectSound(h.loadScratch(d));
            ++loads;
        }
    }
    for (uint32_t table : {HDR_BLOCK_TABLE, HDR_LAYER_TABLE, HDR_STYLE_TABLE}) {
        for (uint32_t field : {TD_RECORD_SIZE, TD_COUNT}) {
            for (int16_t v : values16) {
                std::vector<uint8_t> d = base;
                storeI16(d.data() + table + field, v);
                SCOPED_TRACE(std::to_string(table + field) + "=" + std::to_string(v));
                expectSound(h.loadScratch(d));
                ++loads;
            }
        }
        for (int32_t v : values32) {
            std::vector<uint8_t> d = base;
            storeI32(d.data() + table + TD_FILE_OFFSET, v);
            SCOPED_TRACE(std::to_string(table + TD_FILE_OFFSET) + "=" + std::to_string(v));
            expectSound(h.loadScratch(d));
            ++loads;
        }
    }
    EXPECT_GT(loads, 100);
}

TEST(BadInput, MutatedEntitiesTablesAndBlocks) {
    Harness h;
    std::mt19937 rng(777);
    const std::vector<std::vector<uint8_t>> bases = {richDrawing(), readShared("libredwg-r11-entities-2d.dwg"),
                                                     readShared("libredwg-r10-entities.dwg")};
    for (size_t k = 0; k < bases.size(); ++k) {
        const std::vector<uint8_t>& base = bases[k];
        ASSERT_GT(base.size(), 1000u);
        const DwgHeader hd = decodeDwgHeader(base.data());
        const uint32_t from = uint32_t(hd.entitiesStart), to = uint32_t(base.size());
        for (int i = 0; i < 400; ++i) {
            std::vector<uint8_t> d = base;
            const int flips = 1 + int(rng() % 8);
            for (int f = 0; f < flips; ++f) {
                const uint32_t at = from + rng() % (to - from);
                switch (rng() % 4) {
                    case 0: d[at] = uint8_t(rng()); break;               // any byte
                    case 1: d[at] ^= uint8_t(1u << (rng() % 8)); break;  // one bit
                    case 2: d[at] = 0xFF; break;
                    default: d[at] = 0; break;
                }
            }
            SCOPED_TRACE(std::to_string(k) + "/" + std::to_string(i));
            expectSound(h.loadScratch(d));
        }
    }
}

TEST(BadInput, LoopingJumpsAndTinyLengths) {
    Harness h;
    DwgBuilder b;
    b.layer("0", 7);
    b.line({0, 0}, {1, 1});
    b.jumpNext(2);
    b.circle({0, 0}, 1);
    b.line({0, 0}, {2, 2});
    std::vector<uint8_t> d = b.finish();
    const DwgHeader hd = decodeDwgHeader(d.data());
    // The second jump (first entity of extras) now points at itself.
    uint8_t* extrasJump = d.data() + hd.extrasStart;
    ASSERT_EQ(extrasJump[EH_TYPE], ET_JUMP);
    storeU32(extrasJump + 4, 0x80000000u);
    Loaded l = h.loadScratch(d);
    expectSound(l);
    EXPECT_EQ(l.result, LOAD_OK);
    // Entity lengths 0..9 at the first entity.
    for (int16_t len = -1; len < 10; ++len) {
        std::vector<uint8_t> e = d;
        storeI16(e.data() + hd.entitiesStart + EH_LENGTH, len);
        SCOPED_TRACE(len);
        expectSound(h.loadScratch(e));
    }
}

}  // namespace
}  // namespace lum::dwg
