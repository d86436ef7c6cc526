// Loader throughput: loadDrawing on big30k.dwg (written by another program) and on a drawing of
// more than 500 000 entities made by the fixture writer, each beside a plain sequential read of
// the same file in 20480-byte pieces (the natural limit). Counters: bytes/s, entities/s, and
// x_plain_read = load time / plain read time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dwg/drawing_summary.h"
#include "dwg/loader.h"
#include "dwg_writer/dwg_builder.h"
#include "platform/dos.h"
#include "platform/fake_backend.h"

namespace {

using namespace lum;
using namespace lum::dwg_writer;

// Cells of 8 lines, 2 arcs (one tilted), 2 circles (one thick), a closed bulge polyline, a text,
// an insert of a 3-level nested block and a 3D face; every tenth cell adds a 3 x 3 mesh.
std::vector<uint8_t> generatedDrawing(int cells) {
    DwgBuilder b;
    b.layer("0", 7);
    const int16_t walls = b.layer("WALLS", 1);
    const int16_t text = b.layer("TEXT", 3);
    const int16_t solids = b.layer("FACES", 5);
    b.textStyle("STANDARD", "txt");
    b.beginBlock("LEAF");
    b.line({0, 0}, {1, 0});
    b.circle({0.5, 0.5}, 0.25);
    b.arc({0.5, 0.5}, 0.4, 0, 3);
    b.endBlock();
    b.beginBlock("MID");
    for (int i = 0; i < 3; ++i) b.insert("LEAF", {double(i), 0}, {.rotation = 0.3 * i});
    b.text({0, 1}, 0.2, "mid");
    b.endBlock();
    b.beginBlock("TOP", {1, 1});
    b.insert("MID", {0, 0}, {.xScale = 2, .yScale = 2});
    b.insert("MID", {0, 3}, {.columns = 2, .rows = 2, .columnSpacing = 4, .rowSpacing = 4});
    b.endBlock();
    for (int c = 0; c < cells; ++c) {
        const double x = (c % 200) * 20.0, y = (c / 200) * 20.0;
        b.style = {};
        b.style.layer = walls;
        for (int i = 0; i < 8; ++i) b.line({x + i, y}, {x + i, y + 10});
        b.arc({x + 5, y + 5}, 3, 0, 2);
        b.arc({x + 5, y + 5}, 4, 1, 3, P3{0, 0.6, 0.8});
        b.circle({x + 2, y + 2}, 1);
        b.style.thickness = 2.0;
        b.circle({x + 8, y + 8}, 1);
        b.style.thickness.reset();
        b.polyline2d({{x, y, 0.5}, {x + 4, y}, {x + 4, y + 4, -0.25}, {x, y + 4}}, {.closed = true});
        b.style.layer = text;
        b.text({x, y + 12}, 1.5, "cell %%d" + std::to_string(c), {.rotation = 0.1});
        b.style.layer = 0;
        b.insert("TOP", {x + 10, y + 10}, {.rotation = 0.5});
        b.style.layer = solids;
        b.face3d({{{x, y, 0}, {x + 3, y, 0}, {x + 3, y + 3, 1}, {x, y + 3, 1}}}, uint8_t(c % 16));
        if (c % 10 == 0) {
            std::vector<P3> v;
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k) v.push_back({x + i, y + k, double((i * k) % 3)});
            b.mesh(3, 3, v);
        }
    }
    return b.finish();
}

struct Drawing {
    std::string label;
    std::filesystem::path path;
    uintmax_t bytes = 0;
    double entities = 0;
    double plainRead_s = 0;
};

// A plain sequential read of the file in 20480-byte pieces; returns a checksum.
uint64_t plainRead(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::vector<uint8_t> buffer(20480);
    uint64_t sum = 0;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) sum += buffer[n - 1] + n;
    std::fclose(f);
    return sum;
}

Drawing describe(const std::string& label, const std::filesystem::path& path) {
    Drawing d;
    d.label = label;
    d.path = path;
    d.bytes = std::filesystem::file_size(path);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const dwg::DrawingSummary s = dwg::scanDrawing(bytes);
    for (size_t t = 0; t < s.entities.size(); ++t) d.entities += s.entities[t] + s.blockEntities[t];
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainRead(path));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    d.plainRead_s = best;
    return d;
}

void loadBench(benchmark::State& state, const Drawing& d) {
    platform::FakeBackend backend;
    platform::Dos dos(backend);
    dwg::NoLoadProgress progress;
    dwg::LoaderContext loader(dos, progress);
    dwg::LoadedDrawing drawing;
    const std::string path = d.path.string();
    double total_s = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const dwg::LoadResult r = dwg::loadDrawing(loader, drawing, path, {});
        total_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (r != dwg::LOAD_OK) {
            state.SkipWithError("load failed");
            break;
        }
    }
    dwg::closeDrawing(loader, drawing);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.bytes));
    state.counters["entities/s"] = benchmark::Counter(d.entities, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["entities"] = d.entities;
    if (state.iterations() > 0 && d.plainRead_s > 0)
        state.counters["x_plain_read"] = total_s / double(state.iterations()) / d.plainRead_s;
}

void plainReadBench(benchmark::State& state, const Drawing& d) {
    for (auto _ : state) benchmark::DoNotOptimize(plainRead(d.path));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.bytes));
    state.counters["entities/s"] = benchmark::Counter(d.entities, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::filesystem::path big = std::filesystem::path(LUM_SHARED_DIR) / "dwg-big" / "big30k.dwg";
    const std::filesystem::path generated = std::filesystem::temp_directory_path() /
                                            ("lum_load_bench_" + std::to_string(::getpid()) + ".dwg");
    {
        const std::vector<uint8_t> bytes = generatedDrawing(24000);
        std::ofstream out(generated, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<Drawing> drawings;
    if (std::filesystem::exists(big)) drawings.push_back(describe("big30k", std::filesystem::canonical(big)));
    drawings.push_back(describe("generated", generated));
    for (const Drawing& d : drawings) {
        const std::string& name = d.label;
        benchmark::RegisterBenchmark(("load/" + name).c_str(), [&d](benchmark::State& s) { loadBench(s, d); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("plain_read/" + name).c_str(),
                                     [&d](benchmark::State& s) { plainReadBench(s, d); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(generated);
    return 0;
}
