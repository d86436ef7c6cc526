// SHX font loading: the rewritten index, refused files, shared fonts between styles, the file
// name rules and release.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dwg/shx_font.h"
#include "platform/dos.h"
#include "platform/fake_backend.h"
#include "shxc/shape_source.h"

namespace lum::dwg {
namespace {

using Bytes = std::vector<uint8_t>;

// A shape file with definitions of the given lengths: each an empty name (one NUL) and
// filler shape bytes; the description's fourth-last byte is `above`.
Bytes shapeFile(const std::vector<uint16_t>& lengths, int8_t above) {
    Bytes b(SHX_INDEX_OFFSET, 0);
    const std::string id = "AutoCAD-86 shapes 1.0\r\n\x1a";
    std::memcpy(b.data(), id.data(), id.size());
    storeU16(&b[SHX_COUNT_OFFSET], uint16_t(lengths.size()));
    for (size_t k = 0; k < lengths.size(); ++k) {
        b.push_back(uint8_t(k == 0 ? 0 : 31 + k));
        b.push_back(0);
        b.push_back(uint8_t(lengths[k]));
        b.push_back(uint8_t(lengths[k] >> 8));
    }
    for (size_t k = 0; k < lengths.size(); ++k) {
        Bytes def(lengths[k], 0x11);
        def[0] = 0;
        def.back() = 0;
        if (k == 0 && lengths[k] >= 4) def[lengths[k] - 4] = uint8_t(above);
        b.insert(b.end(), def.begin(), def.end());
    }
    return b;
}

TEST(ShxFont, IndexIsRewrittenIntoOffsetsAndAboveIsStored) {
    // Three shapes of 20, 9 and 14 bytes: above at 26 + 12 + 20 = 58; entry 1's field at 36
    // becomes 31 + 12 + 20 = 63 and entry 2's field at 40 becomes 63 + 9 = 72.
    const Bytes file = shapeFile({20, 9, 14}, -7);
    ASSERT_EQ(file[58], uint8_t(-7));
    auto font = makeShxFont(file, "TXT");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->image.size(), file.size() + 1);
    EXPECT_EQ(font->image.back(), 0);
    EXPECT_EQ(font->above(), -7.0f);
    EXPECT_EQ(font->shapeCount(), 3);
    EXPECT_EQ(loadU16(&font->image[32]), 20);  // entry 0 keeps its length
    EXPECT_EQ(loadU16(&font->image[36]), 63);
    EXPECT_EQ(loadU16(&font->image[40]), 72);
    EXPECT_EQ(font->shapeBytesOffset(1), 63);
    EXPECT_EQ(font->shapeNumber(2), 33);
    EXPECT_STREQ(reinterpret_cast<const char*>(font->image.data()), "TXT");
    // Everything from the count on is the file's.
    EXPECT_TRUE(std::equal(file.begin() + 28, file.begin() + 36, font->image.begin() + 28));
    EXPECT_TRUE(std::equal(file.begin() + 42, file.end(), font->image.begin() + 42));
}

TEST(ShxFont, NamedDefinitionsAreEnteredAfterTheirName) {
    shxc::ShapeFont source;
    source.above = 6;
    source.shapes.push_back({10, "LF", {2, 0}});
    source.shapes.push_back({32, "SPACE", {2, 8, 6, 0, 0}});
    const Bytes file = shxc::writeShx(source);
    auto font = makeShxFont(file, "NAMED");
    ASSERT_TRUE(font);
    const size_t def2 = SHX_INDEX_OFFSET + 12 + (1 + 4) + (3 + 2);
    EXPECT_EQ(font->shapeBytesOffset(2), def2 + 6);  // past "SPACE" and its NUL
    EXPECT_EQ(font->image[font->shapeBytesOffset(2)], 2);
}

TEST(ShxFont, LongNamesAreKeptBesideTheImage) {
    const Bytes file = shapeFile({20, 9, 14}, 6);
    auto font = makeShxFont(file, "VERYLONGNAME.SHX");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name, "VERYLONGNAME.SHX");
    EXPECT_EQ(font->above(), 6.0f);  // not overwritten
    EXPECT_EQ(font->shapeCount(), 3);
    EXPECT_EQ(font->shapeBytesOffset(1), 63);
}

TEST(ShxFont, FilesThatAreNotShapeFontsAreRefused) {
    const Bytes good = shapeFile({20, 9, 14}, 6);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    Bytes text = good;
    std::memcpy(text.data(), "AutoCAD-86 unifont 1.0", 22);
    cases.push_back({"other identification", text});
    Bytes v2 = good;
    v2[20] = '2';
    cases.push_back({"shapes 1.2", v2});
    Bytes noShapes = good;
    storeU16(&noShapes[SHX_COUNT_OFFSET], 0);
    cases.push_back({"no shapes", noShapes});
    Bytes hugeCount = good;
    storeU16(&hugeCount[SHX_COUNT_OFFSET], 60000);
    cases.push_back({"index past the end", hugeCount});
    Bytes longDef = good;
    storeU16(&longDef[SHX_INDEX_OFFSET + 2 + 8], 15);
    cases.push_back({"definitions past the end", longDef});
    Bytes shortDescription = shapeFile({3, 9, 14}, 6);
    cases.push_back({"description without its four bytes", shortDescription});
    Bytes big = good;
    big.resize(SHX_MAX_FILE_BYTES + 1, 0);
    cases.push_back({"too large for 16-bit offsets", big});
    for (const Case& c : cases) EXPECT_FALSE(makeShxFont(c.bytes, "X")) << c.what;

    // Every truncation of a good file is refused, and none reads past what it was given.
    for (size_t n = 0; n < good.size(); ++n) {
        const Bytes cut(good.begin(), good.begin() + long(n));
        EXPECT_FALSE(makeShxFont(cut, "X")) << n << " bytes";
    }
    EXPECT_TRUE(makeShxFont(good, "X"));
    Bytes v11 = good;
    v11[20] = '1';
    EXPECT_TRUE(makeShxFont(v11, "X"));
}

TEST(ShxFont, RealShapeFileLoads) {
    std::ifstream in(std::string(LUM_SHARED_DIR) + "/shx/test_shape.shx", std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(file.size(), 400u);
    auto font = makeShxFont(file, "TEST_SHAPE");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->shapeCount(), 1);
    EXPECT_EQ(font->shapeNumber(0), 1);
    EXPECT_EQ(font->above(), float(int8_t(file[26 + 4 + 363])));
}

// A font directory with files, a Dos to reach them, and a font table.
class FontDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/lum-shx-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = std::string(name) + "/";
    }
    void TearDown() override {
        releaseFontTable(table);
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& name, const Bytes& bytes) {
        std::ofstream out(dir + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void load(const char* name, int s, const std::string& directory) {
        std::array<uint8_t, STYLE_FONT_FIELD_BYTES> field{};
        std::memcpy(field.data(), name, std::strlen(name));
        field[std::strlen(name) + 1] = 'Z';  // bytes after the NUL are not part of the name
        loadShxFont(field, s, directory, table, dos);
    }

    std::string dir;
    platform::FakeBackend backend;
    platform::Dos dos{backend};
    std::vector<ShxFont*> table = std::vector<ShxFont*>(6, nullptr);
};

TEST_F(FontDirectory, StylesNamingTheSameFontShareOneBlock) {
    write("ROMANS.SHX", shapeFile({20, 9, 14}, 6));
    load("romans", 0, dir);
    load("ROMANS", 3, dir);
    ASSERT_NE(table[0], nullptr);
    EXPECT_EQ(table[3], table[0]);
    EXPECT_EQ(table[0]->name, "ROMANS");
}

TEST_F(FontDirectory, FileNamesAreUpperCasedFoundWithoutRegardToCaseAndGetShx) {
    write("txt.shx", shapeFile({20, 9, 14}, 6));
    write("Simplex.shx", shapeFile({20, 9}, 9));
    load("txt.shx", 0, dir);  // TXT.SHX: nothing appended, found as txt.shx
    load("simplex", 1, dir);  // SIMPLEX.SHX
    load("txt", 2, dir);      // a different name: loaded again, not shared
    load("missing", 4, dir);
    ASSERT_NE(table[0], nullptr);
    EXPECT_EQ(table[0]->name, "TXT.SHX");
    ASSERT_NE(table[1], nullptr);
    EXPECT_EQ(table[1]->above(), 9.0f);
    ASSERT_NE(table[2], nullptr);
    EXPECT_NE(table[2], table[0]);
    EXPECT_EQ(table[4], nullptr);
}

TEST_F(FontDirectory, DirectoryIsUsedUnchanged) {
    write("fontsSIMPLEX.SHX", shapeFile({20, 9}, 9));
    load("simplex", 0, dir + "fonts");  // no separator is added
    EXPECT_NE(table[0], nullptr);
    load("simplex", 1, dir + "elsewhere/");
    EXPECT_EQ(table[1], table[0]);  // shared by name before any file is looked for
}

TEST_F(FontDirectory, LongNamesStillShareAndRefusedFilesLeaveTheVectorFont) {
    write("ENGINEERING.SHX", shapeFile({20, 9, 14}, 8));
    write("BROKEN.SHX", Bytes(100, 'x'));
    load("engineering", 0, dir);
    load("Engineering", 1, dir);
    load("broken", 2, dir);
    ASSERT_NE(table[0], nullptr);
    EXPECT_EQ(table[1], table[0]);
    EXPECT_EQ(table[0]->above(), 8.0f);
    EXPECT_EQ(table[2], nullptr);
}

TEST_F(FontDirectory, ReleaseFreesEachFontOnceAndClearsTheTable) {
    write("A.SHX", shapeFile({20, 9, 14}, 6));
    write("B.SHX", shapeFile({20, 9, 14}, 6));
    load("a", 0, dir);
    load("b", 1, dir);
    load("a", 2, dir);
    load("b", 5, dir);
    releaseFontTable(table);  // a double free would show under the sanitizers
    for (ShxFont* f : table) EXPECT_EQ(f, nullptr);
}

TEST_F(FontDirectory, HooksLoadAndReleaseThroughTheDos) {
    write("TXT.SHX", shapeFile({20, 9, 14}, 6));
    const FontHooks hooks = shxFontHooks(dos);
    std::array<uint8_t, STYLE_FONT_FIELD_BYTES> field{};
    std::memcpy(field.data(), "txt", 3);
    hooks.load(hooks.context, field, 1, dir, table);
    EXPECT_NE(table[1], nullptr);
    hooks.release(hooks.context, table);
    EXPECT_EQ(table[1], nullptr);
}

TEST(ShxFont, DefaultDirectoryIsFontsBesideTheProgram) {
    EXPECT_EQ(defaultFontDirectory("/opt/lum/bin/lum"), "/opt/lum/bin/fonts/");
    EXPECT_EQ(defaultFontDirectory("lum"), "fonts/");
}

}  // namespace
}  // namespace lum::dwg
