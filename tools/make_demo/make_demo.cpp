// make_demo OUTPUT.dwg: writes the demo drawing that the viewer opens when started without a
// drawing. A small 3D scene around (150, 150), drawn in a block placed at 1/32 scale: a terrain
// mesh, a house block with nested window blocks and a gabled roof of 3D faces, trees (a thick
// circle and a polyface crown), a fountain of thick circles and arcs, a race track of bulged
// polylines, a spiral 3D polyline, texts, a dimension, and a paper-space sheet with a title block
// and a viewport onto the model.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

#include "dwg_writer/dwg_builder.h"

namespace {

using namespace lum::dwg_writer;
constexpr double PI = std::numbers::pi;
constexpr P2 SCENE_CENTRE{150, 150};
constexpr double SCENE_SCALE = 1.0 / 32;

struct Layers {
    int16_t terrain, walls, roof, windows, trees, water, track, spiral, text, dims, sheet;
};

Layers makeLayers(DwgBuilder& b) {
    b.layer("0", 7);
    return {b.layer("TERRAIN", 94), b.layer("WALLS", 1),   b.layer("ROOF", 5),   b.layer("WINDOWS", 4),
            b.layer("TREES", 3),    b.layer("WATER", 150), b.layer("TRACK", 30), b.layer("SPIRAL", 6),
            b.layer("TEXT", 2),     b.layer("DIMS", 6),    b.layer("SHEET", 7)};
}

// A window in the x-z plane: frame of 3D lines, cross bars, and a pane.
void defineWindow(DwgBuilder& b, const Layers& l) {
    b.beginBlock("WINDOW");
    b.style.layer = l.windows;
    b.style.colour = {};
    const double w = 3, h = 4;
    b.line3d({0, 0, 0}, {w, 0, 0});
    b.line3d({w, 0, 0}, {w, 0, h});
    b.line3d({w, 0, h}, {0, 0, h});
    b.line3d({0, 0, h}, {0, 0, 0});
    b.line3d({w / 2, 0, 0}, {w / 2, 0, h});
    b.line3d({0, 0, h / 2}, {w, 0, h / 2});
    b.style.colour = 254;
    b.face3d({P3{0.2, 0, 0.2}, P3{w - 0.2, 0, 0.2}, P3{w - 0.2, 0, h - 0.2}, P3{0.2, 0, h - 0.2}}, 0x0F);
    b.style.colour = {};
    b.endBlock();
}

// A house of 20 x 12 x 10 with a gabled roof, windows on the long walls and a door.
void defineHouse(DwgBuilder& b, const Layers& l) {
    b.beginBlock("HOUSE");
    const double W = 20, D = 12, H = 10, R = 16;
    b.style.layer = l.walls;
    b.face3d({P3{0, 0, 0}, P3{W, 0, 0}, P3{W, 0, H}, P3{0, 0, H}});
    b.face3d({P3{W, 0, 0}, P3{W, D, 0}, P3{W, D, H}, P3{W, 0, H}});
    b.face3d({P3{W, D, 0}, P3{0, D, 0}, P3{0, D, H}, P3{W, D, H}});
    b.face3d({P3{0, D, 0}, P3{0, 0, 0}, P3{0, 0, H}, P3{0, D, H}});
    // Gables: triangles as 3D faces with a repeated corner.
    b.face3d({P3{0, 0, H}, P3{0, D, H}, P3{0, D / 2, R}, P3{0, D / 2, R}});
    b.face3d({P3{W, 0, H}, P3{W, D, H}, P3{W, D / 2, R}, P3{W, D / 2, R}});
    b.style.layer = l.roof;
    b.face3d({P3{-1, -1, H - 0.6}, P3{W + 1, -1, H - 0.6}, P3{W + 1, D / 2, R}, P3{-1, D / 2, R}});
    b.face3d({P3{-1, D + 1, H - 0.6}, P3{W + 1, D + 1, H - 0.6}, P3{W + 1, D / 2, R}, P3{-1, D / 2, R}});
    // Windows, one level of nesting below the house.
    b.style.layer = 0;
    b.style.elevation = 4.0;
    for (double x : {2.0, 7.0, 15.0}) b.insert("WINDOW", {x, 0});
    for (double x : {2.0, 8.5, 15.0}) b.insert("WINDOW", {x + 3, D}, {.rotation = PI});
    b.style.elevation = {};
    b.style.layer = l.walls;
    b.style.colour = 32;
    b.line3d({11, 0, 0}, {11, 0, 7});
    b.line3d({11, 0, 7}, {13, 0, 7});
    b.line3d({13, 0, 7}, {13, 0, 0});
    b.style.colour = {};
    b.endBlock();
}

// A tree: a trunk (a circle with thickness) and a crown (a polyface of two pyramids).
void defineTree(DwgBuilder& b, const Layers& l) {
    b.beginBlock("TREE");
    b.style.layer = l.trees;
    b.style.colour = 34;
    b.style.thickness = 4.0;
    b.circle({0, 0}, 0.6);
    b.style.thickness = {};
    b.style.colour = {};
    std::vector<P3> v;
    const int n = 6;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * PI * i / n;
        v.push_back({3.5 * std::cos(a), 3.5 * std::sin(a), 6});
    }
    v.push_back({0, 0, 14});
    v.push_back({0, 0, 3});
    std::vector<PolyfaceFace> faces;
    for (int i = 0; i < n; ++i) {
        const int16_t a = int16_t(i + 1), c = int16_t((i + 1) % n + 1);
        faces.push_back({{a, c, int16_t(n + 1), 0}, 3});
        faces.push_back({{a, c, int16_t(n + 2), 0}, 3});
    }
    b.polyface(v, faces);
    b.endBlock();
}

void terrain(DwgBuilder& b, const Layers& l) {
    b.style.layer = l.terrain;
    const int16_t m = 13, n = 13;
    std::vector<P3> v;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = 70 + 160.0 * j / (n - 1), y = 70 + 160.0 * i / (m - 1);
            const double z = 2.5 * std::sin((x - 70) / 25) * std::cos((y - 70) / 30) - 1.5;
            v.push_back({x, y, std::min(z, -0.2)});
        }
    b.mesh(m, n, v);
}

void fountain(DwgBuilder& b, const Layers& l) {
    b.style.layer = l.water;
    const P2 c{185, 112};
    b.style.thickness = 2.0;
    b.circle(c, 14);
    b.circle(c, 13);
    b.style.thickness = 5.0;
    b.circle(c, 1.5);
    b.style.thickness = {};
    for (int i = 0; i < 8; ++i) {
        const double a = 2 * PI * i / 8;
        b.style.elevation = 5.0;
        b.style.thickness = 0.5;
        b.arc({c.x + 5 * std::cos(a), c.y + 5 * std::sin(a)}, 5, a + PI * 0.15, a + PI * 0.85);
        b.style.thickness = {};
    }
    b.style.elevation = {};
}

// A closed track of two straights and two half circles (bulge 1), wide, with an inner kerb.
void track(DwgBuilder& b, const Layers& l) {
    b.style.layer = l.track;
    const double x0 = 95, x1 = 205, y0 = 75, y1 = 95;
    // Straight segments carry no bulge at all (rather than a bulge of 0).
    b.polyline2d({{x0, y0}, {x1, y0, 1.0}, {x1, y1}, {x0, y1, 1.0}},
                 {.closed = true, .startWidth = 1.5, .endWidth = 1.5});
    b.style.colour = 1;
    b.polyline2d({{x0, y0 + 3}, {x1, y0 + 3, 1.0}, {x1, y1 - 3}, {x0, y1 - 3, 1.0}}, {.closed = true});
    b.style.colour = {};
}

void spiral(DwgBuilder& b, const Layers& l) {
    b.style.layer = l.spiral;
    std::vector<P3> v;
    for (int i = 0; i <= 96; ++i) {
        const double a = i * PI / 12, r = 9 - i * 0.06;
        v.push_back({215 + r * std::cos(a), 195 + r * std::sin(a), i * 0.6});
    }
    b.polyline3d(v);
    b.style.thickness = 57.6;
    b.circle({215, 195}, 2);
    b.style.thickness = {};
}

// A dimension of the house's front (the block *D1 holds what the dimension shows).
void defineDimension(DwgBuilder& b, const Layers& l, P2 houseAt, double width) {
    const double y = houseAt.y - 6, x0 = houseAt.x, x1 = houseAt.x + width;
    b.beginBlock("*D1");
    b.style.layer = l.dims;
    b.line({x0, houseAt.y - 1}, {x0, y - 1.5});
    b.line({x1, houseAt.y - 1}, {x1, y - 1.5});
    b.line({x0, y}, {x1, y});
    b.solid({P2{x0, y}, P2{x0 + 2, y + 0.5}, P2{x0 + 2, y - 0.5}, P2{x0 + 2, y - 0.5}});
    b.solid({P2{x1, y}, P2{x1 - 2, y + 0.5}, P2{x1 - 2, y - 0.5}, P2{x1 - 2, y - 0.5}});
    char label[16];
    std::snprintf(label, sizeof label, "%.2f", width);
    b.text({(x0 + x1) / 2 - 5, y + 0.8}, 2.5, label);
    b.endBlock();
}

void dimension(DwgBuilder& b, const Layers& l, P2 houseAt, double width) {
    const double y = houseAt.y - 6, x0 = houseAt.x, x1 = houseAt.x + width;
    b.style.layer = l.dims;
    b.dimension("*D1", {.definitionPoint = {x1, y, 0}, .textMidpoint = {(x0 + x1) / 2, y + 2}});
}

void texts(DwgBuilder& b, const Layers& l) {
    b.style.layer = l.text;
    b.text({72, 236}, 14, "lum");
    b.style.colour = 7;
    b.text({72, 230}, 4, "R12 DWG viewer");
    b.style.colour = {};
    b.text({172, 92}, 3, "FOUNTAIN");
    b.text({130, 82}, 4, "TRACK");
}

// An A3-sized sheet in paper space with a border, a title block and a viewport onto the model.
void paperSheet(DwgBuilder& b, const Layers& l) {
    b.style.paperSpace = true;
    b.style.layer = l.sheet;
    b.viewport({210, 148.5, 0}, 420, 297);  // the sheet itself
    b.polyline2d({{10, 10}, {410, 10}, {410, 287}, {10, 287}}, {.closed = true});
    b.polyline2d({{290, 10}, {410, 10}, {410, 40}, {290, 40}}, {.closed = true});
    b.line({290, 25}, {410, 25});
    b.text({295, 30}, 5, "lum demo");
    b.text({295, 15}, 3.5, "scale 1:1   sheet 1/1");
    // The viewport onto the model at 1:1 and its frame.
    b.viewport({150, 150, 0}, 260, 240);
    b.polyline2d({{20, 30}, {280, 30}, {280, 270}, {20, 270}}, {.closed = true});
    b.style.paperSpace = false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo OUTPUT.dwg\n");
        return 2;
    }
    DwgBuilder b;
    const Layers l = makeLayers(b);
    b.textStyle("STANDARD", "txt");
    defineWindow(b, l);
    defineHouse(b, l);
    defineTree(b, l);
    const P2 houseAt{110, 130};
    const double houseScale = 2.2;
    defineDimension(b, l, houseAt, 20 * houseScale);

    // The model is drawn in a block placed at a small scale: the presentation zooms in by
    // fixed steps of scale, which suit a drawing a few units across.
    b.beginBlock("SCENE", SCENE_CENTRE);
    terrain(b, l);
    b.style.layer = 0;
    b.insert("HOUSE", houseAt, {.xScale = houseScale, .yScale = houseScale, .zScale = houseScale});
    b.insert("HOUSE", {178, 158}, {.xScale = 1.7, .yScale = 1.7, .zScale = 1.7, .rotation = PI / 6});
    const P2 treesAt[] = {{82, 185}, {96, 204}, {124, 214}, {226, 140}, {205, 222}, {78, 112}, {146, 112}};
    double s = 1.6;
    for (P2 at : treesAt) {
        b.insert("TREE", at, {.xScale = s, .yScale = s, .zScale = s});
        s = s >= 2.4 ? 1.6 : s + 0.2;
    }
    fountain(b, l);
    track(b, l);
    spiral(b, l);
    dimension(b, l, houseAt, 20 * houseScale);
    texts(b, l);
    b.endBlock();
    b.style.layer = 0;
    b.style.colour = {};
    b.insert("SCENE", SCENE_CENTRE, {.xScale = SCENE_SCALE, .yScale = SCENE_SCALE, .zScale = SCENE_SCALE});
    paperSheet(b, l);

    const std::vector<uint8_t> bytes = b.finish();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_demo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
