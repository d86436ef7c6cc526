// Renderer throughput: the extents pass, the draw pass (mode 2, through the screen driver) and
// the pick pass, with and without the block cache, on the large third-party drawing, on a
// large generated drawing and on the largest of the shared sample drawings. Each drawing is
// loaded once and zoomed to extents in the normal drawing area. Texts are drawn as the viewer
// draws them: with the built-in vector font (lum.vf), and for the large drawing also with the
// SHX font shipped beside the program (fonts/txt.shx, the viewer's default).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dwg_writer/dwg_builder.h"
#include "opened_drawing.h"

namespace {

namespace fs = std::filesystem;
using namespace lum;

enum class TextFont { Vector, Shx };

struct LoadedView : bench::OpenedDrawing {
    bool ok = false;

    LoadedView(const std::string& path, bool cache, TextFont font) {
        const std::string_view fontDirectory = font == TextFont::Shx ? std::string_view(shxFontDirectory)
                                                                     : std::string_view();
        if (!load(path, render::SPACE_MODEL, fontDirectory)) return;
        startRenderer(cache);
        renderer.shxTextOn = font == TextFont::Shx;
        zoomToExtents(render::MODE_EXTENTS);
        setColourScheme(renderer, 0, 15);
        ok = true;
    }
};

// Takes everything and draws nothing: the renderer's own share of a draw.
class NullSink final : public render::Sink {
public:
    void polyline(std::span<const int16_t>, uint16_t, uint16_t) override {}
    void polylineClipped(std::span<const int16_t>, uint16_t, uint16_t) override {}
    void setColour(uint8_t colour) override { colour_ = colour; }
    uint8_t currentColour() const override { return colour_; }
    void setClipRect(const render::Rect16&) override {}
    screen::HitTestState pickState() const override { return state_; }
    void setPickState(screen::HitTestState state) override { state_ = state; }

private:
    uint8_t colour_ = 0;
    screen::HitTestState state_ = screen::HIT_OFF;
};

// The benchmark's argument is the number of threads the passes may use.
void runPass(benchmark::State& state, LoadedView& v, render::RedrawMode mode, bool nullSink = false) {
    v.renderer.passThreads = int32_t(state.range(0));
    NullSink none;
    render::Sink* const screenSink = v.renderer.sink;
    if (nullSink) v.renderer.sink = &none;
    if (!v.ok) {
        state.SkipWithError("drawing did not load");
        return;
    }
    const auto clip = v.view.viewClip;
    if (mode == render::MODE_PICK) v.view.viewClip = {314, 210, 326, 222};  // a 12 x 12 box mid-tile
    // One redraw first, as the dynamic view has drawn before: the glyph cache holds the texts'
    // characters and the file's pages are read, as in every redraw after the first.
    v.view.listFile->seek(v.listStart);
    redrawView(v.renderer, v.view, mode);
    const uint64_t records0 = v.renderer.recordsWalked, vertices0 = v.renderer.verticesOutput;
    const uint64_t again0 = v.renderer.runsWalkedAgain;
    for (auto _ : state) {
        v.view.listFile->seek(v.listStart);
        redrawView(v.renderer, v.view, mode);
        benchmark::ClobberMemory();
    }
    v.view.viewClip = clip;
    v.renderer.sink = screenSink;
    const double runs = double(state.iterations());
    state.counters["records/s"] = benchmark::Counter(double(v.renderer.recordsWalked - records0),
                                                     benchmark::Counter::kIsRate);
    state.counters["vertices/s"] = benchmark::Counter(double(v.renderer.verticesOutput - vertices0),
                                                      benchmark::Counter::kIsRate);
    state.counters["redraws/s"] = benchmark::Counter(runs, benchmark::Counter::kIsRate);
    state.counters["records"] = double(v.renderer.recordsWalked - records0) / runs;
    // Runs of a split pass walked again, the guess of the block work before them wrong.
    state.counters["runs_walked_again"] = double(v.renderer.runsWalkedAgain - again0) / runs;
}

// The extents pass the opening runs, its progress counter shown: on one thread once a chunk,
// split over threads once in all (the shows a redraw makes are a benchmark counter).
void runCountedExtents(benchmark::State& state, LoadedView& v) {
    uint64_t shown = 0;
    const auto savedHook = v.renderer.progressHook;
    void* const savedContext = v.renderer.progressContext;
    v.renderer.progressHook = [](void* context, int16_t) { ++*static_cast<uint64_t*>(context); };
    v.renderer.progressContext = &shown;
    runPass(state, v, render::MODE_EXTENTS_COUNTER);
    v.renderer.progressHook = savedHook;
    v.renderer.progressContext = savedContext;
    state.counters["counter_shown"] = double(shown) / double(state.iterations() + 1);
}

// A generated drawing: 20000 cells of lines, circles, arcs and a polyline, and a reference to a
// two-level nested block in each.
std::string generatedDrawing() {
    const fs::path path = fs::temp_directory_path() / "lum-render-bench-generated.dwg";
    dwg_writer::DwgBuilder b;
    b.beginBlock("LEAF");
    b.circle({0, 0}, 0.3);
    b.line({-0.3, 0}, {0.3, 0});
    b.endBlock();
    b.beginBlock("CELL");
    b.insert("LEAF", {0.5, 0.5});
    b.arc({0, 0}, 0.4, 0, 3);
    b.endBlock();
    for (int i = 0; i < 20000; ++i) {
        const double x = (i % 200) * 2.0, y = (i / 200) * 2.0;
        for (int k = 0; k < 6; ++k) b.line({x, y + k * 0.2}, {x + 1.5, y + k * 0.2});
        b.circle({x + 0.7, y + 0.7}, 0.5);
        b.arc({x + 0.7, y + 0.7}, 0.6, 0.5, 2.5);
        b.insert("CELL", {x, y});
    }
    const std::vector<uint8_t> bytes = b.finish();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

std::string largestSharedDrawing() {
    fs::path best;
    uintmax_t size = 0;
    const fs::path dir = fs::path(LUM_SHARED_DIR) / "dwg";
    if (!fs::exists(dir)) return {};
    for (const auto& e : fs::directory_iterator(dir)) {
        const auto ext = e.path().extension().string();
        if ((ext == ".dwg" || ext == ".DWG") && e.file_size() > size) {
            size = e.file_size();
            best = e.path();
        }
    }
    return best.string();
}

// A benchmark in milliseconds at 1, 2 and 4 threads (its argument "threads").
template <typename Run>
void registerAtThreads(const std::string& name, Run run) {
    benchmark::RegisterBenchmark(name.c_str(), run)
        ->Unit(benchmark::kMillisecond)
        ->ArgName("threads")
        ->Arg(1)
        ->Arg(2)
        ->Arg(4);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string generated = generatedDrawing();
    const std::vector<std::pair<std::string, std::string>> drawings = {
        {"big30k", (fs::path(LUM_SHARED_DIR) / "dwg-big" / "big30k.dwg").string()},
        {"generated", generated},
        {"largest_shared", largestSharedDrawing()},
    };
    std::vector<std::unique_ptr<LoadedView>> views;
    for (const auto& [name, path] : drawings) {
        for (bool cache : {false, true}) {
            views.push_back(std::make_unique<LoadedView>(path, cache, TextFont::Vector));
            LoadedView& v = *views.back();
            const std::string suffix = name + (cache ? "/cache" : "/file");
            registerAtThreads("extents/" + suffix, [&v](benchmark::State& s) { runPass(s, v, render::MODE_EXTENTS); });
            registerAtThreads("extents_counter/" + suffix, [&v](benchmark::State& s) { runCountedExtents(s, v); });
            registerAtThreads("draw/" + suffix, [&v](benchmark::State& s) { runPass(s, v, render::MODE_DRAW); });
            registerAtThreads("draw_no_screen/" + suffix,
                              [&v](benchmark::State& s) { runPass(s, v, render::MODE_DRAW, true); });
            registerAtThreads("pick/" + suffix, [&v](benchmark::State& s) { runPass(s, v, render::MODE_PICK); });
        }
    }
    for (bool cache : {false, true}) {
        views.push_back(std::make_unique<LoadedView>(drawings[0].second, cache, TextFont::Shx));
        LoadedView& v = *views.back();
        const std::string suffix = drawings[0].first + (cache ? "/cache" : "/file");
        registerAtThreads("draw_shx_text/" + suffix, [&v](benchmark::State& s) { runPass(s, v, render::MODE_DRAW); });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove(generated);
    return 0;
}
