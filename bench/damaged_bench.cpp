// Opening and drawing hostile drawings as the viewer does (load, extents with the counter, zoom
// to extents, draw), each under 1 MB and each meant to cost as much as its bytes allow: fan-outs
// of nested references within the depth limit, arrays of nested blocks, texts at the bottom of
// deep fan-outs, and one deep fan-out referred to once. The target is 0.2 s for each. The
// drawings are made here with the writer and written to the temporary directory once per run;
// --keep DIR keeps copies of them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dwg_writer/dwg_builder.h"
#include "opened_drawing.h"

namespace {

namespace fs = std::filesystem;
using namespace lum;
using dwg_writer::DwgBuilder;

std::string levelName(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "L%d", level);
    return name;
}

// Levels of blocks, level 0 the leaf (what `leaf` draws); each higher level refers `fanOut`
// times to the one below (as `columns` x `rows` arrays when `array` is set).
void nestedLevels(DwgBuilder& b, int levels, int fanOut, bool array, void (*leaf)(DwgBuilder&)) {
    b.beginBlock(levelName(0));
    leaf(b);
    b.endBlock();
    for (int level = 1; level < levels; ++level) {
        b.beginBlock(levelName(level));
        const std::string below = levelName(level - 1);
        if (array) {
            b.insert(below, {0, 0},
                     {.columns = int16_t(fanOut), .rows = int16_t(fanOut), .columnSpacing = 1.5, .rowSpacing = 1.5});
        } else {
            for (int i = 0; i < fanOut; ++i)
                b.insert(below, {double(i % 4), double(i / 4)}, {.xScale = 0.3, .yScale = 0.3});
        }
        b.endBlock();
    }
}

void leafLines(DwgBuilder& b) {
    b.line({0, 0}, {1, 1});
    b.circle({0.5, 0.5}, 0.4);
}
void leafText(DwgBuilder& b) { b.text({0, 0}, 0.5, "DAMAGED TEXT 0123456789"); }

// Top-level references to the highest level, enough to fill about 900 KB.
std::vector<uint8_t> manyReferences(int levels, int fanOut, bool array, void (*leaf)(DwgBuilder&), int references) {
    DwgBuilder b;
    b.layer("0", 7);
    b.textStyle("STANDARD", "txt");
    nestedLevels(b, levels, fanOut, array, leaf);
    const std::string top = levelName(levels - 1);
    for (int i = 0; i < references; ++i) b.insert(top, {double(i % 100) * 3, double(i / 100) * 3});
    return b.finish();
}

struct Input {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<Input> hostileInputs() {
    std::vector<Input> inputs;
    // 16 references per level, 6 levels: 16^5 walks per top reference.
    inputs.push_back({"fan_out_16x6", manyReferences(6, 16, false, leafLines, 20000)});
    // 32 levels (the depth limit) of 2 references each.
    inputs.push_back({"fan_out_2x32", manyReferences(32, 2, false, leafLines, 20000)});
    // Arrays of 256 x 256 nested in arrays.
    inputs.push_back({"arrays_256x3", manyReferences(3, 256, true, leafLines, 20000)});
    // Texts at the bottom of a fan-out: every reference boxes and draws its text again.
    inputs.push_back({"text_fan_out_8x6", manyReferences(6, 8, false, leafText, 20000)});
    // A single reference to one deep fan-out: the cost of one top-level walk.
    inputs.push_back({"one_reference_8x8", manyReferences(8, 8, false, leafLines, 1)});
    return inputs;
}

// As the viewer opens a drawing: load, extents with the counter, zoom, then the first draw.
bool openAndDraw(bench::OpenedDrawing& d, const std::string& path) {
    if (!d.load(path, render::SPACE_MODEL)) return false;
    d.startRenderer(d.view.blockCount != 0);
    d.zoomToExtents(render::MODE_EXTENTS_COUNTER);
    setColourScheme(d.renderer, 0, 15);
    redrawView(d.renderer, d.view, render::MODE_DRAW);
    return true;
}

void openAndDraw(benchmark::State& state, const std::string& path) {
    bench::OpenedDrawing d;
    for (auto _ : state) {
        if (!openAndDraw(d, path)) {
            state.SkipWithError("drawing did not load");
            return;
        }
    }
    state.counters["bytes"] = double(fs::file_size(path));
    state.counters["records"] = double(d.renderer.recordsWalked) / double(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string keep;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--keep") == 0) keep = argv[i + 1];
    const fs::path dir = fs::temp_directory_path() / ("lum-damaged-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Input& input : hostileInputs()) {
        const std::string path = (dir / (input.name + ".dwg")).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(input.bytes.data()), std::streamsize(input.bytes.size()));
        if (!keep.empty())
            fs::copy_file(path, fs::path(keep) / (input.name + ".dwg"), fs::copy_options::overwrite_existing);
        benchmark::RegisterBenchmark(("open_and_draw/" + input.name).c_str(), [path](benchmark::State& s) {
            openAndDraw(s, path);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(dir);
    return 0;
}
