// lum-export's work for one drawing, in this process (no child process): big30k.dwg and a small
// drawing to SVG, PDF and PNG at the default sizes (1920x1440, A4). Counters: the output's size
// and the peak resident size of the process so far (run one benchmark at a time with
// --benchmark_filter for a peak of its own).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "export/drawing_export.h"

namespace {

namespace fs = std::filesystem;
using lum::exporting::OutputFormat;

const std::string BIG = (fs::path(LUM_SHARED_DIR) / "dwg-big" / "big30k.dwg").string();
const std::string SMALL = (fs::path(LUM_SHARED_DIR) / "dwg" / "mjs-status-AC1009-COMPLEX.DWG").string();

void exportOnce(benchmark::State& state, const std::string& drawing, OutputFormat format, const char* extension) {
    if (!fs::exists(drawing)) {
        state.SkipWithError("drawing missing");
        return;
    }
    const std::vector<uint8_t> font = lum::exporting::readVectorFontFile((fs::path(LUM_BIN_DIR) / "lum.vf").string());
    lum::exporting::ExportOptions options;
    options.format = format;
    options.fontDirectory = (fs::path(LUM_BIN_DIR) / "fonts").string() + "/";
    const std::string out = (fs::temp_directory_path() / ("export_bench." + std::string(extension))).string();
    for (auto _ : state) {
        const auto outcome = lum::exporting::exportDrawing(drawing, out, options, font);
        if (outcome.status == lum::exporting::ExportStatus::Failed) state.SkipWithError(outcome.message.c_str());
    }
    state.counters["output_MB"] = double(fs::file_size(out)) / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_RSS_MB"] = double(usage.ru_maxrss) / 1024.0;
    fs::remove(out);
}

void BM_Big30kSvg(benchmark::State& s) { exportOnce(s, BIG, OutputFormat::Svg, "svg"); }
void BM_Big30kPdf(benchmark::State& s) { exportOnce(s, BIG, OutputFormat::Pdf, "pdf"); }
void BM_Big30kPng(benchmark::State& s) { exportOnce(s, BIG, OutputFormat::Png, "png"); }
void BM_SmallSvg(benchmark::State& s) { exportOnce(s, SMALL, OutputFormat::Svg, "svg"); }
void BM_SmallPdf(benchmark::State& s) { exportOnce(s, SMALL, OutputFormat::Pdf, "pdf"); }
void BM_SmallPng(benchmark::State& s) { exportOnce(s, SMALL, OutputFormat::Png, "png"); }

BENCHMARK(BM_Big30kSvg)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Big30kPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Big30kPng)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SmallSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallPng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
