// Block definitions through the loader's block pass (nested references, empty blocks, base points,
// name records), MView layer groups of paper-space viewports, and where the list file is made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "fixture_support.h"

namespace lum::dwg {
namespace {

using namespace dwg_writer;
using fixture::Harness;
using fixture::Loaded;
using fixture::Record;

TEST(BlockPass, BlocksReachedThroughOtherBlocksAreConvertedInLaterPasses) {
    // Table order B, A, C: A is converted in the first pass and wants B, which is picked up in
    // the second pass; C is never referred to.
    for (bool innerFirst : {true, false}) {
        SCOPED_TRACE(innerFirst);
        DwgBuilder b;
        b.layer("0", 7);
        if (innerFirst) b.blockIndex("B");
        const int16_t outer = b.blockIndex("A");
        const int16_t inner2 = b.blockIndex("B");
        const int16_t unused = b.blockIndex("C");
        b.beginBlock("A");
        b.insert("B", {1, 1});
        b.endBlock();
        b.beginBlock("B");
        b.circle({0, 0}, 1);
        b.endBlock();
        b.beginBlock("C");
        b.circle({0, 0}, 2);
        b.endBlock();
        b.insert("A", {0, 0});
        Harness h;
        const Loaded l = h.load(b);
        ASSERT_EQ(l.result, LOAD_OK);
        ASSERT_EQ(l.blockOffsets.size(), 3u);
        EXPECT_NE(l.blockOffsets[size_t(outer)], 0);
        EXPECT_NE(l.blockOffsets[size_t(inner2)], 0);
        EXPECT_EQ(l.blockOffsets[size_t(unused)], 0);
        EXPECT_LT(l.blockOffsets[size_t(outer)], l.blockOffsets[size_t(inner2)]);  // conversion order
        ASSERT_EQ(l.blocks[size_t(outer)].records.size(), 1u);
        EXPECT_EQ(l.blocks[size_t(outer)].records[0].i16(INS_BLOCK), inner2);
        ASSERT_EQ(l.blocks[size_t(inner2)].records.size(), 1u);
        EXPECT_EQ(l.blocks[size_t(inner2)].records[0].header.type, DL_CIRCLES);
        EXPECT_EQ(l.blockNameRecords[size_t(unused)], std::vector<uint8_t>{1});
        EXPECT_EQ(l.blockNameRecords[size_t(outer)], (std::vector<uint8_t>{3, 'A', 0}));
    }
}

TEST(BlockPass, EmptyBlocksHaveNoList) {
    DwgBuilder b;
    b.layer("0", 7);
    const int16_t off = b.layer("OFF", -1);
    b.beginBlock("EMPTY");
    b.endBlock();
    b.beginBlock("HIDDEN");
    b.style.layer = off;
    b.line({0, 0}, {1, 1});
    b.style.layer = 0;
    b.endBlock();
    b.blockWithoutDefinition("XREF");
    b.beginBlock("FULL");
    b.line({0, 0}, {1, 1});
    b.endBlock();
    for (const char* name : {"EMPTY", "HIDDEN", "XREF", "FULL"}) b.insert(name, {0, 0});
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.result, LOAD_OK);
    EXPECT_EQ(l.blockOffsets, (std::vector<int32_t>{0, 0, 0, l.blockOffsets[3]}));
    EXPECT_NE(l.blockOffsets[3], 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l.blockNameRecords[size_t(i)], std::vector<uint8_t>{1}) << i;
    EXPECT_EQ(l.blockNameRecords[3], (std::vector<uint8_t>{6, 'F', 'U', 'L', 'L', 0}));
    EXPECT_EQ(l.view.blockNamesSize, 1 + 1 + 1 + 6);
    // The lists of the empty blocks were discarded: the full block's list follows the main list.
    EXPECT_EQ(size_t(l.blockOffsets[3]), MAIN_LIST_OFFSET + 4 + l.main.chunks[0].length);
}

TEST(BlockPass, BasePointRecordOpensTheBlockList) {
    struct Case {
        P2 base;
        std::optional<double> z;
        bool record;
    };
    const Case cases[] = {{{5, 5}, {}, true}, {{0, 0}, 5.0, true}, {{0, 0}, {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.x + (c.z ? *c.z : 0));
        DwgBuilder b;
        b.layer("0", 7);
        b.beginBlock("B", c.base, c.z);
        b.line({0, 0}, {1, 1});
        b.endBlock();
        b.insert("B", {0, 0});
        Harness h;
        const Loaded l = h.load(b);
        ASSERT_EQ(l.blocks.size(), 1u);
        const fixture::List& list = l.blocks[0];
        ASSERT_EQ(list.chunks.size(), 1u);
        EXPECT_EQ(list.chunks[0].kind, CHUNK_LAST);
        ASSERT_EQ(list.records.size(), c.record ? 2u : 1u);
        if (c.record) {
            const Record& base = list.records[0];
            EXPECT_EQ(base.header.type, DL_BASE_POINT);
            EXPECT_EQ(base.header.layer, NO_LAYER);
            EXPECT_EQ(base.header.kind, 0);
            EXPECT_EQ(base.header.flags, 0);
            EXPECT_EQ(base.header.count, 3);
            EXPECT_EQ(base.f(0), float(c.base.x));
            EXPECT_EQ(base.f(1), float(c.base.y));
            EXPECT_EQ(base.f(2), float(c.z ? *c.z : 0.0));
        }
        EXPECT_EQ(list.records.back().header.type, DL_LINES_2D);
    }
}

TEST(BlockPass, AnonymousBlockNamesCarryTheirIndex) {
    DwgBuilder b;
    b.layer("0", 7);
    for (int i = 0; i < 7; ++i) b.blockIndex(std::string(1, char('A' + i)));
    b.beginBlock("*U7");
    b.circle({0, 0}, 1);
    b.endBlock();
    b.insert("*U7", {0, 0});
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.blockNameRecords.size(), 8u);
    EXPECT_EQ(l.blockNameRecords[7], (std::vector<uint8_t>{8, '*', 'U', '7', ' ', '#', '7', 0}));
    EXPECT_EQ(l.countType(DL_INSERT_ANONYMOUS), 1u);
}

TEST(BlockPass, ColourByBlockStaysZeroInsideBlocks) {
    DwgBuilder b;
    b.layer("0", 3);
    b.beginBlock("B");
    b.style.colour = 0;
    b.line({0, 0}, {1, 1});
    b.style.colour.reset();
    b.circle({0, 0}, 1);
    b.endBlock();
    b.insert("B", {0, 0});
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.blocks[0].records.size(), 2u);
    EXPECT_EQ(l.blocks[0].records[0].header.colour, 0);
    EXPECT_EQ(l.blocks[0].records[1].header.colour, 3);  // layer 0 in a block: its own colour
}

// Viewports: the first of the load is the paper-space viewport and is skipped; later ones with
// frozen layers add one group each, at most 16.
TEST(MViewGroups, ViewportsAddFrozenLayerGroups) {
    DwgBuilder b;
    b.layer("0", 7);
    for (int i = 1; i < 17; ++i) b.layer(std::string(1, char('A' + i)), 7);
    b.viewport({0, 0, 0}, 10, 10, {1, 2});  // paper-space viewport: skipped
    b.viewport({0, 0, 0}, 10, 10, {4, 9});
    b.viewport({0, 0, 0}, 10, 10, {});  // lists no layer: no group
    for (int k = 0; k < 16; ++k) b.viewport({0, 0, 0}, 5, 5, {int16_t(k + 1)});
    b.line({0, 0}, {1, 1});
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.result, LOAD_OK);
    EXPECT_EQ(l.view.mviewCount, 16);
    ASSERT_EQ(l.view.mviewWords, 3 + 15 * 2);
    ASSERT_EQ(l.mviewWords.size(), size_t(l.view.mviewWords));
    EXPECT_EQ(std::vector<int16_t>(l.mviewWords.begin(), l.mviewWords.begin() + 3), (std::vector<int16_t>{2, 4, 9}));
    EXPECT_EQ(l.mviewWords[3], 1);
    EXPECT_EQ(l.mviewWords[4], 1);
    EXPECT_EQ(l.mviewWords.back(), 15);  // the 15th one-layer viewport; the 16th is not added
    EXPECT_EQ(l.countType(DL_LINES_2D), 1u);
}

TEST(MViewGroups, ViewportsOnOffLayersStillCount) {
    DwgBuilder b;
    b.layer("0", 7);
    const int16_t off = b.layer("OFF", -2);
    b.layer("X", 7);
    b.style.layer = off;
    b.viewport({0, 0, 0}, 10, 10);
    b.viewport({0, 0, 0}, 10, 10, {2});
    b.style.layer = 0;
    b.line({0, 0}, {1, 1});
    Harness h;
    const Loaded l = h.load(b);
    EXPECT_EQ(l.view.mviewCount, 1);
    EXPECT_EQ(l.mviewWords, (std::vector<int16_t>{1, 2}));
}

TEST(ListFile, MadeInTheDirectoryOfTmpElseTemp) {
    const auto base = std::filesystem::temp_directory_path() / ("lumtmp" + std::to_string(::getpid()));
    const auto tmp = base / "tmp";
    const auto temp = base / "temp";
    std::filesystem::create_directories(tmp);
    std::filesystem::create_directories(temp);
    const char* oldTmp = std::getenv("TMP");
    const char* oldTemp = std::getenv("TEMP");
    const std::string savedTmp = oldTmp ? oldTmp : "", savedTemp = oldTemp ? oldTemp : "";
    DwgBuilder b;
    b.layer("0", 7);
    b.line({0, 0}, {1, 1});
    const std::vector<uint8_t> bytes = b.finish();
    struct Case {
        const char* tmp;
        const char* temp;
        std::filesystem::path dir;
    };
    const Case cases[] = {{tmp.c_str(), temp.c_str(), tmp}, {nullptr, temp.c_str(), temp}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir.string());
        if (c.tmp) ::setenv("TMP", c.tmp, 1);
        else
            ::unsetenv("TMP");
        if (c.temp) ::setenv("TEMP", c.temp, 1);
        else
            ::unsetenv("TEMP");
        Harness h;
        const Loaded l = h.load(bytes);
        ASSERT_EQ(l.result, LOAD_OK);
        ASSERT_FALSE(h.drawing().listPath.empty());
        EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(h.drawing().listPath).parent_path(), c.dir));
        EXPECT_EQ(l.main.records.size(), 1u);
    }
    if (oldTmp) ::setenv("TMP", savedTmp.c_str(), 1);
    else
        ::unsetenv("TMP");
    if (oldTemp) ::setenv("TEMP", savedTemp.c_str(), 1);
    else
        ::unsetenv("TEMP");
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
}

}  // namespace
}  // namespace lum::dwg
