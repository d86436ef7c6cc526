// The shared drawings that have a DXF twin (the same entities written as text by the program that
// made them): the 3DLINEs, ATTRIBs and ATTDEFs of each twin's ENTITIES section must stand in the
// loader's main list where the DXF puts them. These are the decodings with the fewest real
// drawings behind them (3DLINE before and from AC1005, the attribute option bits).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "dwg/entity_layouts.h"
#include "fixture_support.h"

namespace lum::dwg {
namespace {

namespace fs = std::filesystem;
using fixture::Harness;
using fixture::Loaded;
using fixture::Record;

// One DXF entity: its group codes and values (the last value of a code repeated).
struct DxfEntity {
    std::string type;
    std::map<int, std::string> groups;
    double number(int code, double absent = 0.0) const {
        const auto it = groups.find(code);
        return it == groups.end() ? absent : std::stod(it->second);
    }
    std::string text(int code) const {
        const auto it = groups.find(code);
        return it == groups.end() ? std::string() : it->second;
    }
};

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    size_t start = 0;
    while (start < s.size() && s[start] == ' ') ++start;
    return s.substr(start);
}

// The entities of the ENTITIES section of an ASCII DXF file.
std::vector<DxfEntity> dxfEntities(const fs::path& path) {
    std::ifstream in(path);
    std::vector<DxfEntity> out;
    std::string codeLine, value;
    bool inEntities = false, sectionName = false;
    while (std::getline(in, codeLine) && std::getline(in, value)) {
        const int code = std::stoi(trimmed(codeLine));
        value = trimmed(value);
        if (code == 0) {
            sectionName = value == "SECTION";
            if (value == "ENDSEC") inEntities = false;
            if (inEntities) out.push_back({value, {}});
            continue;
        }
        if (sectionName && code == 2) {
            inEntities = value == "ENTITIES";
            sectionName = false;
            continue;
        }
        if (inEntities && !out.empty()) out.back().groups[code] = value;
    }
    return out;
}

bool near(float a, double b) { return std::fabs(double(a) - b) <= 1e-5 * (1.0 + std::fabs(b)); }

// A 3D line item (x1 y1 z1 x2 y2 z2) of the main list with these ends.
bool hasLine3D(const Loaded& l, const DxfEntity& e) {
    const double want[6] = {e.number(10), e.number(20), e.number(30), e.number(11), e.number(21), e.number(31)};
    for (const Record& r : l.main.records) {
        if (r.header.type != display_list::DL_LINES_3D) continue;
        for (size_t item = 0; item < r.floats() / 6; ++item) {
            bool same = true;
            for (size_t k = 0; k < 6; ++k) same = same && near(r.f(6 * item + k), want[k]);
            if (same) return true;
        }
    }
    return false;
}

// A text record of the main list with this placement and these characters.
bool hasText(const Loaded& l, const DxfEntity& e, const std::string& chars) {
    const double rotation = e.number(50) * std::numbers::pi / 180.0;
    for (const Record& r : l.main.records) {
        if (r.header.type != display_list::DL_TEXT || r.body.size() < display_list::TXT_CHARS) continue;
        const auto f = [&](uint32_t offset) { return loadF32(r.body.data() + offset); };
        const size_t n = loadU16(r.body.data() + display_list::TXT_LENGTH);
        if (display_list::TXT_CHARS + n > r.body.size()) continue;
        const std::string stored(r.body.begin() + display_list::TXT_CHARS,
                                 r.body.begin() + long(display_list::TXT_CHARS + n));
        if (stored == chars && near(f(display_list::TXT_X), e.number(10)) &&
            near(f(display_list::TXT_Y), e.number(20)) && near(f(display_list::TXT_Z), e.number(30)) &&
            near(f(display_list::TXT_HEIGHT), e.number(40)) &&
            near(f(display_list::TXT_WIDTH), e.number(40) * e.number(41, 1.0)) &&
            near(f(display_list::TXT_ROTATION), rotation))
            return true;
    }
    return false;
}

TEST(DxfTwins, LinesAndAttributesStandWhereTheTwinPutsThem) {
    const fs::path dxfDir = fs::path(LUM_SHARED_DIR) / "dxf";
    const fs::path dwgDir = fs::path(LUM_SHARED_DIR) / "dwg";
    if (!fs::exists(dxfDir)) GTEST_SKIP() << "no shared DXF twins";
    Harness h;
    std::map<std::string, int> checked;
    for (const auto& entry : fs::directory_iterator(dxfDir)) {
        if (entry.path().extension() != ".dxf") continue;
        const fs::path drawing = dwgDir / entry.path().filename().replace_extension(".dwg");
        if (!fs::exists(drawing)) continue;
        SCOPED_TRACE(drawing.filename().string());
        const Loaded l = h.loadFile(drawing.string());
        ASSERT_EQ(l.result, LOAD_OK);
        for (const DxfEntity& e : dxfEntities(entry.path())) {
            const bool invisible = (int(e.number(70)) & ATTRIBUTE_INVISIBLE) != 0;
            if (e.type == "3DLINE") {
                EXPECT_TRUE(hasLine3D(l, e)) << "3DLINE to " << e.text(11) << ", " << e.text(21);
            } else if (e.type == "ATTRIB" && !invisible) {
                EXPECT_TRUE(hasText(l, e, e.text(1))) << "ATTRIB " << e.text(2);
            } else if (e.type == "ATTDEF" && !invisible) {
                EXPECT_TRUE(hasText(l, e, e.text(2))) << "ATTDEF " << e.text(2);  // a loose definition shows its tag
            } else {
                continue;
            }
            ++checked[e.type];
        }
    }
    // The twins hold 3DLINEs (AC1004 and AC1006) and attributes (AC1003 to AC1009).
    EXPECT_GE(checked["3DLINE"], 3);
    EXPECT_GE(checked["ATTRIB"], 4);
    EXPECT_GE(checked["ATTDEF"], 4);
}

}  // namespace
}  // namespace lum::dwg
