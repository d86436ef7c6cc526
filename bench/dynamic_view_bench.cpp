// Frames of the dynamic view: from the start of a frame to the page shown (page fill with the
// background, the draw pass into the hidden page of the animation layout, the page shown), the
// view turned a little each frame as a spinning mouse does. On the large third-party drawing and
// on the demo drawing lum.dwg of the build, and on a generated drawing of 50 000 entities; frames per second are the items per second. The
// retrace wait costs nothing here (the fake back end does not pace), so this is the time the
// viewer needs, not the 60 Hz the screen gives it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dwg_writer/dwg_builder.h"
#include "opened_drawing.h"
#include "screen/pages.h"

namespace {

namespace fs = std::filesystem;
using namespace lum;

// A drawing loaded as the viewer loads it (SHX fonts beside the program, the block cache when
// it has blocks), zoomed to extents in the normal area and then put in the animation layout.
struct AnimatedView : bench::OpenedDrawing {
    int16_t background = 15;
    uint16_t page = 0;
    bool ok = false;

    explicit AnimatedView(const std::string& path) {
        if (!load(path, render::SPACE_BOTH, shxFontDirectory)) return;
        startRenderer(view.blockCount != 0);
        renderer.shxTextOn = true;
        setColourScheme(renderer, 0, 15);
        zoomToExtents(render::MODE_EXTENTS_COUNTER);
        view.listFile->seek(listStart);
        // The animation area: the whole 592 x 442 page, clipped two pixels in.
        view.tileRect = {0, 0, 592, 442};
        view.viewClip = {2, 2, 590, 440};
        screen.clipRect = {2, 2, 590, 440};
        screen::clearBothPages(screen, uint16_t(background));
        screen::setScreenLayout(screen, screen::LAYOUT_ANIMATION);
        ok = true;
    }

    void frame() {
        screen::setColour(screen, uint16_t(background));
        screen::fillPage(screen, page);
        redrawView(renderer, view, render::MODE_DRAW);
        view.listFile->seek(listStart);
        screen::showPage(screen, page);
        page = page == 0 ? screen::PAGE_BYTES : 0;
        view.azimuthAngle += 0.024f;  // 8 pixels of motion at the motion rate
    }
};

// 10 000 cells of three lines, a circle and an arc: 50 000 entities, no blocks.
std::string generatedDrawing() {
    const fs::path path = fs::temp_directory_path() / "lum-dynamic-view-bench.dwg";
    dwg_writer::DwgBuilder b;
    for (int i = 0; i < 10000; ++i) {
        const double x = (i % 100) * 2.0, y = (i / 100) * 2.0;
        for (int k = 0; k < 3; ++k) b.line({x, y + k * 0.4}, {x + 1.5, y + k * 0.4 + 0.2});
        b.circle({x + 0.7, y + 0.7}, 0.5);
        b.arc({x + 0.7, y + 0.7}, 0.6, 0.5, 2.5);
    }
    const std::vector<uint8_t> bytes = b.finish();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

// The benchmark's argument is the number of threads the draw may use.
void runFrames(benchmark::State& state, AnimatedView& v) {
    if (!v.ok) {
        state.SkipWithError("the drawing did not load");
        return;
    }
    v.renderer.passThreads = int32_t(state.range(0));
    v.frame();  // the block cache filled before timing
    const uint64_t records0 = v.renderer.recordsWalked;
    for (auto _ : state) v.frame();
    state.SetItemsProcessed(state.iterations());
    state.counters["records"] = double(v.renderer.recordsWalked - records0) / double(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::vector<std::pair<std::string, std::string>> drawings = {
        {"big30k", (fs::path(LUM_SHARED_DIR) / "dwg-big" / "big30k.dwg").string()},
        {"lum.dwg", (fs::path(LUM_BIN_DIR) / "lum.dwg").string()},
        {"generated50k", generatedDrawing()},
    };
    std::vector<std::unique_ptr<AnimatedView>> views;
    for (const auto& [name, path] : drawings) {
        if (!fs::exists(path)) continue;
        views.push_back(std::make_unique<AnimatedView>(path));
        AnimatedView& v = *views.back();
        benchmark::RegisterBenchmark(("dynamic_view_frame/" + name).c_str(),
                                     [&v](benchmark::State& s) { runFrames(s, v); })
            ->Unit(benchmark::kMillisecond)
            ->ArgName("threads")
            ->Arg(1)
            ->Arg(2)
            ->Arg(4);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    views.clear();
    fs::remove(drawings.back().second);
    return 0;
}
