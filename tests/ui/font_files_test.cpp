// Font resource files: the loaders (face switching, the path rule, missing files, the buffer
// sized by the first face), the two font compilers' output, and the shipped fonts themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/backend.h"
#include "platform/fake_backend.h"
#include "platform/machine.h"
#include "screen/screen.h"
#include "ui/font_files.h"

namespace lum::ui {
namespace {

namespace fs = std::filesystem;

constexpr size_t RASTER_BYTES = 224 * 12;

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A font file: 4 header bytes, then dataSize bytes of the pattern (i * step + seed).
std::vector<uint8_t> fontFile(size_t dataSize, uint8_t seed, uint8_t step = 1) {
    std::vector<uint8_t> bytes = {'H', 'D', 'R', '!'};
    for (size_t i = 0; i < dataSize; ++i) bytes.push_back(uint8_t(i * step + seed));
    return bytes;
}

// A lum.vf of 99 glyphs, glyph g being its advance g, a spare byte and g pen steps.
std::vector<uint8_t> vectorFontFile() {
    std::vector<uint8_t> data(2 * 101, 0);
    for (size_t g = 0; g < 99; ++g) {
        data[2 * (g + 1)] = uint8_t(data.size());
        data[2 * (g + 1) + 1] = uint8_t(data.size() >> 8);
        data.push_back(uint8_t(g));
        data.push_back(0);
        for (size_t step = 0; step < g; ++step) data.insert(data.end(), {uint8_t(step), 2});
    }
    data[2 * 100] = uint8_t(data.size());
    data[2 * 100 + 1] = uint8_t(data.size() >> 8);
    data.insert(data.begin(), {'L', 'V', 'F', '1'});
    return data;
}

std::vector<uint8_t> dataOf(const std::vector<uint8_t>& file) { return {file.begin() + 4, file.end()}; }

class TempDir {
public:
    TempDir() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("lum_fonts_" + std::to_string(::getpid()) + "_" + test->test_suite_name() + "_" + test->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

class FontFilesTest : public ::testing::Test {
protected:
    platform::FakeBackend backend;
    platform::Machine machine{backend};
    screen::Screen screen{machine};
    FontFiles fonts;
    TempDir temp;
    fs::path tools = temp.path() / "x" / "tools";
    // As the shell sets it at start: the program file's own path.
    std::string dataFilePath = (tools / "prog").string();

    void SetUp() override { fs::create_directories(tools); }
};

TEST_F(FontFilesTest, FirstLoadReadsTheChosenFaceBesideTheProgram) {
    const auto regular = fontFile(RASTER_BYTES, 7);
    writeBytes(tools / "lum.rf", regular);
    const fs::path started = fs::current_path();
    fs::create_directories(temp.path() / "elsewhere");
    fs::current_path(temp.path() / "elsewhere");  // the current directory plays no part

    EXPECT_EQ(loadRasterFont(fonts, screen, &dataFilePath, 0), 1);
    EXPECT_EQ(dataFilePath, (tools / "lum.rf").string());
    EXPECT_EQ(fonts.rasterFontChoice, 0);
    EXPECT_EQ(fonts.rasterFont, dataOf(regular));
    // The screen draws with it and the back end was told.
    EXPECT_EQ(std::vector<uint8_t>(screen.rasterFont.begin(), screen.rasterFont.end()), dataOf(regular));
    EXPECT_EQ(backend.rasterFont(), dataOf(regular));
    fs::current_path(started);
}

TEST_F(FontFilesTest, SelectingTheLoadedFaceReadsNoFileAndReturnsZero) {
    const auto regular = fontFile(RASTER_BYTES, 1);
    writeBytes(tools / "lum.rf", regular);
    ASSERT_EQ(loadRasterFont(fonts, screen, &dataFilePath, 0), 1);
    fs::remove(tools / "lum.rf");  // a read now would end the run
    dataFilePath = (tools / "prog").string();

    EXPECT_EQ(loadRasterFont(fonts, screen, &dataFilePath, 0), 0);
    EXPECT_EQ(dataFilePath, (tools / "prog").string());
    EXPECT_EQ(fonts.rasterFont, dataOf(regular));
}

TEST_F(FontFilesTest, SettingsChoiceOneReadsLum1AndNeverLum) {
    const auto bold = fontFile(RASTER_BYTES, 50);
    writeBytes(tools / "lum1.rf", bold);  // no lum.rf at all: opening it would end the run

    EXPECT_EQ(loadRasterFont(fonts, screen, &dataFilePath, 1), 1);
    EXPECT_EQ(dataFilePath, (tools / "lum1.rf").string());
    EXPECT_EQ(fonts.rasterFontChoice, 1);
    EXPECT_EQ(fonts.rasterFont, dataOf(bold));
}

TEST_F(FontFilesTest, NullPathOnlyReportsTheChoice) {
    EXPECT_EQ(loadRasterFont(fonts, screen, nullptr, 0), RASTER_FONT_NONE);
    EXPECT_TRUE(fonts.rasterFont.empty());
    EXPECT_TRUE(backend.rasterFont().empty());

    writeBytes(tools / "lum1.rf", fontFile(RASTER_BYTES, 3));
    ASSERT_EQ(loadRasterFont(fonts, screen, &dataFilePath, 1), 1);
    EXPECT_EQ(loadRasterFont(fonts, screen, nullptr, 0), 1);
    EXPECT_EQ(fonts.rasterFontChoice, 1);  // choice 0 of the query did not switch
}

TEST_F(FontFilesTest, SwitchingFacesReusesTheFirstBuffer) {
    writeBytes(tools / "lum.rf", fontFile(RASTER_BYTES, 0));
    const auto larger = fontFile(RASTER_BYTES + 500, 9, 3);
    writeBytes(tools / "lum1.rf", larger);
    ASSERT_EQ(loadRasterFont(fonts, screen, &dataFilePath, 0), 1);
    const uint8_t* buffer = fonts.rasterFont.data();

    EXPECT_EQ(loadRasterFont(fonts, screen, &dataFilePath, 1), 1);
    EXPECT_EQ(fonts.rasterFont.data(), buffer);
    ASSERT_EQ(fonts.rasterFont.size(), RASTER_BYTES);  // not overrun: the rest was not read
    const auto expected = dataOf(larger);
    EXPECT_TRUE(std::equal(fonts.rasterFont.begin(), fonts.rasterFont.end(), expected.begin()));
    EXPECT_EQ(screen.rasterFont.size(), RASTER_BYTES);

    // Back to the regular face: read again into the same buffer.
    EXPECT_EQ(loadRasterFont(fonts, screen, &dataFilePath, 0), 1);
    EXPECT_EQ(fonts.rasterFont, dataOf(fontFile(RASTER_BYTES, 0)));
}

// Fault 3: a face cut short or empty, and a vector font whose offset table does not hold, end
// the run with their own message; a directory in a font's place is not found (it was a crash).
TEST_F(FontFilesTest, DamagedOrSpecialFontFilesEndTheRun) {
    std::vector<uint8_t> cutTable = vectorFontFile();
    cutTable.resize(4 + 100);
    std::vector<uint8_t> pastTheEnd = vectorFontFile();
    pastTheEnd.resize(pastTheEnd.size() - 1);  // the last glyph ends beyond the data
    std::vector<uint8_t> backwards = vectorFontFile();
    std::swap(backwards[4 + 2 * 5], backwards[4 + 2 * 7]);  // glyph 4 would end before it starts
    struct Case {
        const char* what;
        bool vector;
        std::vector<uint8_t> bytes;  // empty with directory set: a folder of that name
        bool directory;
        const char* ending;
    };
    const Case cases[] = {
        {"empty face", false, {}, false, " is damaged"},
        {"face without data", false, {'a', 'b'}, false, " is damaged"},
        {"face one glyph short", false, fontFile(RASTER_BYTES - 12, 0), false, " is damaged"},
        {"face as a directory", false, {}, true, " not found"},
        {"empty vector font", true, {}, false, " is damaged"},
        {"random vector font", true, fontFile(1234, 5), false, " is damaged"},
        {"offset table cut", true, cutTable, false, " is damaged"},
        {"glyph past the end", true, pastTheEnd, false, " is damaged"},
        {"offsets going back", true, backwards, false, " is damaged"},
        {"vector font as a directory", true, {}, true, " not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = tools / (c.vector ? "lum.vf" : "lum.rf");
        fs::remove_all(file);
        if (c.directory) fs::create_directory(file);
        else
            writeBytes(file, c.bytes);
        FontFiles fresh;
        std::string path = (tools / "prog").string();
        try {
            if (c.vector) loadVectorFont(fresh, machine.dos, path);
            else
                loadRasterFont(fresh, screen, &path, 0);
            ADD_FAILURE() << "no FatalExit";
        } catch (const platform::FatalExit& exit) {
            EXPECT_EQ(exit.status, 1);
            EXPECT_EQ(exit.message, "File " + file.string() + c.ending);
        }
    }
}

TEST_F(FontFilesTest, MissingFontEndsTheRunWithItsPath) {
    struct Case {
        bool vector;
        uint8_t choice;
        const char* name;
    };
    for (const Case& c : {Case{false, 0, "lum.rf"}, Case{false, 1, "lum1.rf"}, Case{true, 0, "lum.vf"}}) {
        SCOPED_TRACE(c.name);
        FontFiles fresh;
        std::string path = (tools / "prog").string();
        try {
            if (c.vector) loadVectorFont(fresh, machine.dos, path);
            else
                loadRasterFont(fresh, screen, &path, c.choice);
            ADD_FAILURE() << "no FatalExit";
        } catch (const platform::FatalExit& exit) {
            EXPECT_EQ(exit.status, 1);
            EXPECT_EQ(exit.message, "File " + (tools / c.name).string() + " not found");
        }
    }
}

TEST_F(FontFilesTest, VectorFontIsTheDataAfterTheHeader) {
    const auto file = vectorFontFile();
    writeBytes(tools / "lum.vf", file);
    loadVectorFont(fonts, machine.dos, dataFilePath);
    EXPECT_EQ(dataFilePath, (tools / "lum.vf").string());
    EXPECT_EQ(fonts.vectorFont, dataOf(file));
}

TEST(DataFileName, ReplacesEverythingAfterTheLastSeparator) {
    struct Case {
        const char* path;
        const char* expected;
    };
    for (const Case& c :
         {Case{"/x/tools/prog", "/x/tools/lum.rf"}, Case{"/prog", "/lum.rf"}, Case{"/x/tools/", "/x/tools/lum.rf"},
          Case{"prog", "lum.rf"}, Case{"/x/tools/lum1.rf", "/x/tools/lum.rf"}, Case{"/a.b/c", "/a.b/lum.rf"}}) {
        std::string path = c.path;
        setDataFileName(path, "lum.rf");
        EXPECT_EQ(path, c.expected) << c.path;
    }
}

// ---- The compilers ---------------------------------------------------------------------------

class FontCompilerTest : public ::testing::Test {
protected:
    TempDir temp;
    fs::path source = temp.path() / "font.txt";
    fs::path output = temp.path() / "font.bin";

    int compile(const char* tool, const std::string& text) {
        std::ofstream(source) << text;
        const std::string command = std::string("\"") + LUM_BIN_DIR + "/" + tool + "\" \"" + source.string() + "\" \"" +
                                    output.string() + "\" 2>/dev/null";
        return std::system(command.c_str());
    }
};

constexpr const char* TINY_RASTER =
    "# two glyphs\n"
    "glyph 65 A\n"
    "#.......\n.#......\n..#.....\n...#....\n....#...\n.....#..\n"
    "......#.\n.......#\n########\n........\n#......#\n.##..##.\n"
    "\n"
    "glyph 32 space\n"
    "........\n........\n........\n........\n........\n........\n"
    "........\n........\n........\n........\n........\n........\n";

TEST_F(FontCompilerTest, RasterCompilerWritesHeaderAnd224Glyphs) {
    ASSERT_EQ(compile("rfc", TINY_RASTER), 0);
    const auto bytes = readBytes(output);
    ASSERT_EQ(bytes.size(), 4 + RASTER_BYTES);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "LRF1");
    const std::vector<uint8_t> a(bytes.begin() + 4 + 33 * 12, bytes.begin() + 4 + 34 * 12);
    EXPECT_EQ(a, (std::vector<uint8_t>{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0xFF, 0x00, 0x81, 0x66}));
    // Every glyph not given is blank.
    EXPECT_EQ(std::count(bytes.begin() + 4, bytes.end(), 0), long(RASTER_BYTES - 11));
}

TEST_F(FontCompilerTest, RasterCompilerRejectsMalformedSources) {
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += "........\n";
    for (const std::string& bad : {"glyph 31\n" + twelve,                          // code below 32
                                   "glyph 256\n" + twelve,                         // beyond 255
                                   "glyph 65\n" + twelve + "glyph 65\n" + twelve,  // twice
                                   std::string("glyph 65\n........\n"),            // too few rows
                                   "glyph 65\n.......\n" + twelve,                 // 7 pixels
                                   "glyph 65\n.......x\n" + twelve,                // not a pixel
                                   "letter 65\n" + twelve}) {
        fs::remove(output);
        EXPECT_NE(compile("rfc", bad), 0) << bad.substr(0, 12);
        EXPECT_FALSE(fs::exists(output));
    }
}

struct Pair {
    int dx, dy;
    bool lift;
    bool operator==(const Pair&) const = default;
};

std::vector<Pair> pairsOf(const std::vector<uint8_t>& data, int glyph, int& advance) {
    const auto offset = [&](int i) { return size_t(data[size_t(i) * 2] | (data[size_t(i) * 2 + 1] << 8)); };
    const size_t begin = offset(glyph + 1), end = offset(glyph + 2);
    EXPECT_LE(begin + 2, end);
    EXPECT_LE(end, data.size());
    advance = int8_t(data[begin]);
    std::vector<Pair> pairs;
    for (size_t at = begin + 2; at + 1 < end; at += 2)
        pairs.push_back({int8_t(data[at]), int8_t(data[at + 1]) >> 1, (data[at + 1] & 1) != 0});
    return pairs;
}

TEST_F(FontCompilerTest, VectorCompilerEncodesStrokesAsPenSteps) {
    ASSERT_EQ(compile("vfc",
                      "glyph 65 40 A\n"
                      "    0,0 10,20 20,0\n"
                      "    4,8 16,8\n"
                      "glyph 32 30 space\n"
                      "glyph 130 12 plus-minus\n"
                      "    0,-10 0,110\n"),
              0);
    const auto bytes = readBytes(output);
    ASSERT_GT(bytes.size(), 4u + 202);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "LVF1");
    const std::vector<uint8_t> data(bytes.begin() + 4, bytes.end());
    // 101 offsets: glyph g from offset[g + 1] to offset[g + 2], the last one the end of the data.
    EXPECT_EQ(size_t(data[200] | (data[201] << 8)), data.size());
    EXPECT_EQ(size_t(data[2] | (data[3] << 8)), 202u);

    int advance = 0;
    EXPECT_EQ(pairsOf(data, 33, advance),
              (std::vector<Pair>{{0, 0, true}, {10, 20, false}, {10, -20, false}, {-16, 8, true}, {12, 0, false}}));
    EXPECT_EQ(advance, 40);
    EXPECT_TRUE(pairsOf(data, 0, advance).empty());
    EXPECT_EQ(advance, 30);
    EXPECT_TRUE(pairsOf(data, 1, advance).empty());  // not given: empty, advance 0
    EXPECT_EQ(advance, 0);
    // A pen-down step beyond the 7-bit y step is split along its line.
    EXPECT_EQ(pairsOf(data, 98, advance), (std::vector<Pair>{{0, -10, true}, {0, 60, false}, {0, 60, false}}));
}

TEST_F(FontCompilerTest, VectorCompilerRejectsMalformedSources) {
    for (const std::string& bad : {std::string("glyph 131 10\n"),                // beyond glyph 98
                                   std::string("glyph 31 10\n"),                 // below 32
                                   std::string("glyph 65 200\n"),                // advance beyond int8
                                   std::string("glyph 65 10\n    0,0\n"),        // a stroke of one point
                                   std::string("glyph 65 10\n    0,0 1,x\n"),    // not a point
                                   std::string("glyph 65 10\n    0,70 0,80\n"),  // pen-up step beyond one pair
                                   std::string("glyph 65 10\nglyph 65 10\n"),    // twice
                                   std::string("    0,0 1,1\n")}) {              // stroke before any glyph
        fs::remove(output);
        EXPECT_NE(compile("vfc", bad), 0) << bad;
        EXPECT_FALSE(fs::exists(output));
    }
}

// ---- The shipped fonts -----------------------------------------------------------------------

std::vector<uint8_t> shippedData(const char* name) {
    const auto bytes = readBytes(fs::path(LUM_BIN_DIR) / name);
    return bytes.size() < 4 ? std::vector<uint8_t>{} : dataOf(bytes);
}

std::vector<uint8_t> glyph(const std::vector<uint8_t>& font, int code) {
    const size_t g = code <= 32 ? 0 : size_t(code - 32);
    return {font.begin() + long(g * 12), font.begin() + long(g * 12 + 12)};
}

// The 12 rows of a glyph as one key.
std::pair<uint64_t, uint32_t> glyphKey(const std::vector<uint8_t>& rows) {
    uint64_t high = 0;
    uint32_t low = 0;
    for (size_t i = 0; i < 8; ++i) high = high << 8 | rows[i];
    for (size_t i = 8; i < 12; ++i) low = low << 8 | rows[i];
    return {high, low};
}

TEST(ShippedFonts, RasterFacesHaveDistinctPrintableGlyphs) {
    for (const char* name : {"lum.rf", "lum1.rf"}) {
        SCOPED_TRACE(name);
        const auto font = shippedData(name);
        ASSERT_EQ(font.size(), RASTER_BYTES);
        EXPECT_EQ(glyph(font, 32), std::vector<uint8_t>(12, 0));
        // Screen text is read back by matching glyphs in either polarity, so no glyph may equal
        // another one or another one's inverse.
        std::set<std::pair<uint64_t, uint32_t>> seen = {glyphKey(std::vector<uint8_t>(12, 0xFF))};
        auto distinct = [&](const std::vector<uint8_t>& g) {
            const auto key = glyphKey(g);
            return seen.insert(key).second && seen.insert({~key.first, ~key.second}).second;
        };
        for (int code = 33; code <= 126; ++code) {
            const auto g = glyph(font, code);
            EXPECT_NE(g, std::vector<uint8_t>(12, 0)) << "blank " << char(code);
            EXPECT_TRUE(distinct(g)) << "same as another glyph: " << char(code);
        }
        // The interface glyphs exist and differ from the letters.
        for (int code : {174, 175, 178, 182, 183, 184, 185, 186, 187}) {
            EXPECT_NE(glyph(font, code), std::vector<uint8_t>(12, 0)) << code;
            EXPECT_TRUE(distinct(glyph(font, code))) << code;
        }
        EXPECT_EQ(glyph(font, 187), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0}));
    }
}

TEST(ShippedFonts, TripodPiecesJoin) {
    for (const char* name : {"lum.rf", "lum1.rf"}) {
        SCOPED_TRACE(name);
        const auto font = shippedData(name);
        ASSERT_EQ(font.size(), RASTER_BYTES);
        const auto up = glyph(font, 184), cornerRight = glyph(font, 182), cornerLeft = glyph(font, 183);
        const auto line = glyph(font, 187), left = glyph(font, 185), right = glyph(font, 186);
        // The vertical axis runs off the bottom of 184 into the top of both corners.
        EXPECT_EQ(up[11], cornerRight[0]);
        EXPECT_EQ(up[11], cornerLeft[0]);
        // The horizontal axis leaves the corners and the arrow heads at the row of the line.
        const int row = 6;
        EXPECT_TRUE(cornerRight[row] & 0x01);  // reaches the right edge
        EXPECT_TRUE(cornerLeft[row] & 0x80);   // reaches the left edge
        EXPECT_TRUE(left[row] & 0x01);
        EXPECT_TRUE(right[row] & 0x80);
        EXPECT_EQ(line[row], 0xFF);
    }
}

TEST(ShippedFonts, VectorFontHasEveryPrintableGlyph) {
    const auto data = shippedData("lum.vf");
    ASSERT_GE(data.size(), 202u);
    ASSERT_EQ(size_t(data[200] | (data[201] << 8)), data.size());
    EXPECT_TRUE(vectorFontLayoutHolds(data));
    int capTop = 0;
    for (int code = 33; code <= 130; ++code) {
        if (code == 127) continue;
        SCOPED_TRACE(code);
        int advance = 0;
        const auto pairs = pairsOf(data, code - 32, advance);
        EXPECT_GT(advance, 0);
        ASSERT_GE(pairs.size(), 2u);
        EXPECT_TRUE(pairs[0].lift);  // the first step only places the pen
        EXPECT_FALSE(pairs[1].lift);
        for (size_t i = 1; i < pairs.size(); ++i)  // never two pen-up steps in a row
            EXPECT_FALSE(pairs[i].lift && pairs[i - 1].lift);
        if (code == 'H') {
            int y = 0;
            for (const Pair& p : pairs) capTop = std::max(capTop, y += p.dy);
        }
    }
    // Capitals are about one text height (1 / 0.018 units) high.
    EXPECT_NEAR(capTop, 56, 2);
}

}  // namespace
}  // namespace lum::ui
