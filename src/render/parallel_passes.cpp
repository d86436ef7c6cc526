#include "render/parallel_passes.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/fake_backend.h"
#include "platform/file.h"
#include "platform/file_mapping.h"
#include "platform/machine.h"
#include "platform/vga_registers.h"
#include "render/run_schedule.h"
#include "render/screen_sink.h"
#include "render/worker_pool.h"
#include "screen/screen.h"

namespace lum::render {

inline constexpr int MAX_DEFAULT_THREADS = 8;
inline constexpr int MAX_THREADS = 64;
// Runs per thread of a pick, walked in list order by whichever worker is free: small runs keep
// the threads busy to the end and make the walks made again small (the runs walked before the
// one that meets the block work budget is known). Other passes keep one run per thread: more
// runs cost a draw more in setting up and composing than they save.
inline constexpr size_t PICK_RUNS_PER_THREAD = 16;

int threadsFromEnvironment() {
    if (const char* text = std::getenv("LUM_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == 0 && n >= 1 && n <= MAX_THREADS) return int(n);
    }
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, MAX_DEFAULT_THREADS);
}

// One worker's renderer and the screen it draws on: an adapter of its own, fed by a back end
// that is never polled (a draw neither waits for the retrace nor reads input).
struct DrawWorker {
    platform::FakeBackend backend;
    platform::Machine machine{backend};
    screen::Screen screen{machine};
    ScreenSink sink{screen};
    Renderer renderer{sink};
    std::vector<uint8_t> coverage = std::vector<uint8_t>(platform::Vga::PLANE_BYTES);
    bool coverageClear = false;  // no pixel marked since the coverage was last cleared
    uint64_t cacheGeneration = ~uint64_t(0);
    // Of the run last walked.
    uint64_t changesBefore = 0;
    int64_t endPosition = 0;
    bool endedEarly = false;
};

// What the merge of a pick takes from one of its runs, kept when the run is walked: a worker
// walks many runs of a pick, and a pick sets no pixel (its adapter's registers are all it
// leaves).
struct PickRunOutcome {
    RedrawResult result;
    uint32_t hitCount = 0;
    uint64_t records = 0;
    int32_t deepestInstances = 1;
    uint8_t colourNow = 0;
    screen::ScreenState state;
    platform::Vga::Registers registers;
    uint64_t changes = 0;
    int64_t endPosition = 0;
    bool setPixels = false;
};

class ParallelPasses {
public:
    explicit ParallelPasses(int threads) : pool_(threads) {
        for (int i = 0; i < threads; ++i) workers_.push_back(std::make_unique<DrawWorker>());
    }
    int threads() const { return pool_.threads(); }
    bool split(Renderer& r, SplitPass pass);

private:
    bool readImage(platform::File& file);
    void indexChunks(int64_t start);
    void mergeDraws(Renderer& r, screen::Screen& main, size_t used);
    bool mergePicks(Renderer& r, screen::Screen& main, size_t used);
    void mergeExtents(Renderer& r, size_t used);
    void walkRun(DrawWorker& w, const Renderer& r, const screen::Screen* main, SplitPass pass, size_t first,
                 size_t count, BlockWork before);
    void keepPickOutcome(DrawWorker& w, size_t run);

    WorkerPool pool_;
    std::vector<std::unique_ptr<DrawWorker>> workers_;
    // The list file's bytes for each pass: its map, or a copy read where it cannot be mapped.
    platform::FileMapping mapping_;
    std::vector<uint8_t> copy_;
    std::span<const uint8_t> image_;
    std::vector<int64_t> chunkStarts_;  // of the top list's chunks, from the pass's position
    std::vector<PickRunOutcome> pickRuns_;
};

namespace {

// The adapter draws as the line routines expect of a split draw: write mode 0, replace, no
// rotation, every plane written.
bool replaceWrites(const platform::Vga& vga) {
    return (vga.graphicsRegister(platform::vga::GC_MODE) & 3) == 0 &&
           vga.graphicsRegister(platform::vga::GC_DATA_ROTATE) == 0 &&
           (vga.sequencerRegister(platform::vga::SEQ_MAP_MASK) & 0x0F) == 0x0F;
}

bool splitOutputs(OutputKind kind) {
    return kind == OUTPUT_UNCLIPPED || kind == OUTPUT_CLIPPED || kind == OUTPUT_MARKER;
}

}  // namespace

bool ParallelPasses::readImage(platform::File& file) {
    if (mapping_.map(file)) {
        image_ = mapping_.bytes();
        return true;
    }
    const int64_t position = file.tell();
    const int64_t size = file.size();
    if (position < 0 || size <= 0) return false;
    copy_.resize(size_t(size));
    image_ = copy_;
    const bool read = file.seek(0) && file.read(copy_.data(), copy_.size()) == copy_.size();
    return file.seek(position) && read;
}

// The chunks the one-thread walk reads, by the same tests: a valid header, the body there whole,
// and a next header read with it while more chunks follow.
void ParallelPasses::indexChunks(int64_t start) {
    chunkStarts_.clear();
    const int64_t size = int64_t(image_.size());
    int64_t at = start;
    while (at >= 0 && at + int64_t(display_list::CHUNK_HEADER_BYTES) <= size) {
        const display_list::ChunkHeader chunk = display_list::decodeChunkHeader(image_.data() + at);
        if (!display_list::chunkHeaderValid(chunk)) return;
        const bool more = chunk.chunkKind == display_list::CHUNK_MORE;
        const int64_t body = at + int64_t(display_list::CHUNK_HEADER_BYTES);
        const int64_t want = int64_t(chunk.chunkLength) + (more ? int64_t(display_list::CHUNK_HEADER_BYTES) : 0);
        if (body + int64_t(chunk.chunkLength) > size) return;
        chunkStarts_.push_back(at);
        if (!more || body + want > size) return;
        at = body + int64_t(chunk.chunkLength);
    }
}

void ParallelPasses::walkRun(DrawWorker& w, const Renderer& r, const screen::Screen* main, SplitPass pass, size_t first,
                             size_t count, BlockWork before) {
    Renderer& wr = w.renderer;
    static_cast<RunSettings&>(wr) = static_cast<const RunSettings&>(r);
    wr.sink = &w.sink;
    wr.recordsWalked = 0;
    wr.verticesOutput = r.verticesOutput;
    if (w.cacheGeneration != r.caches.generation) {
        wr.caches.blocks = r.caches.blocks;
        wr.caches.blockBounds = r.caches.blockBounds;
        w.cacheGeneration = r.caches.generation;
    }
    wr.caches.blocksActive = r.caches.blocksActive;
    wr.caches.blocksRequested = r.caches.blocksRequested;
    wr.pass = r.pass;
    wr.transform = r.transform;
    wr.walk = r.walk;
    wr.walk.blockWork = before.blockWork;
    wr.walk.verticesStart = r.verticesOutput - before.vertices;
    wr.walk.topChunkLimit = int32_t(count);
    wr.walk.topChunksWalked = 0;
    wr.result = RedrawResult{};

    wr.progressHook = nullptr;  // the caller shows the count the runs reach together
    wr.walk.progressCounter = 0;
    wr.walk.chunkVisits = 0;
    if (main) {
        w.screen.state = main->state;
        w.screen.clipRect = main->clipRect;
        w.screen.hitTestState = main->hitTestState;
        // A pick sets no pixel: its adapter needs the registers alone.
        if (pass == SplitPass::Pick) w.machine.vga.setRegisters(main->vga.registers());
        else
            w.machine.vga.copyFrom(main->vga);
    }
    w.changesBefore = w.machine.vga.changeCount();
    if (!w.coverageClear) std::fill(w.coverage.begin(), w.coverage.end(), uint8_t(0));
    w.coverageClear = false;
    w.machine.vga.markCoverage(w.coverage.data());

    beginWalk(wr);
    wr.caches.list.beginImage(image_, chunkStarts_[first]);
    wr.pass.walker(wr);
    w.endPosition = wr.caches.list.tell();
    wr.caches.list.end();
    w.machine.vga.markCoverage(nullptr);
    w.endedEarly = wr.walk.topChunksWalked < wr.walk.topChunkLimit;
}

namespace {

bool noneCovered(const std::vector<uint8_t>& coverage) {
    uint64_t any = 0;
    for (size_t at = 0; at + 8 <= coverage.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, coverage.data() + at, sizeof word);
        any |= word;
    }
    return any == 0;
}

}  // namespace

void ParallelPasses::keepPickOutcome(DrawWorker& w, size_t run) {
    const Renderer& wr = w.renderer;
    PickRunOutcome& out = pickRuns_[run];
    out.result = wr.result;
    out.hitCount = wr.walk.hitCount;
    out.records = wr.recordsWalked;
    out.deepestInstances = wr.walk.deepestInstances;
    out.colourNow = wr.walk.colourNow;
    out.state = w.screen.state;
    out.registers = w.machine.vga.registers();
    out.changes = w.machine.vga.changeCount() - w.changesBefore;
    out.endPosition = w.endPosition;
    w.coverageClear = noneCovered(w.coverage);
    out.setPixels = !w.coverageClear;
}

bool ParallelPasses::split(Renderer& r, SplitPass pass) {
    // The extents walk sets no pixel and no colour: it needs no screen.
    screen::Screen* main = pass == SplitPass::Extents ? nullptr : r.sink->drawnScreen();
    platform::File* file = r.view->listFile;
    if (!file || file->size() < r.minParallelListBytes) return false;
    if (pass != SplitPass::Extents) {
        const screen::HitTestState hitState = pass == SplitPass::Draw ? screen::HIT_OFF : screen::HIT_ARMED;
        if (!main || r.pass.colourStepCounts || !splitOutputs(r.pass.outputs) || main->hitTestState != hitState ||
            !replaceWrites(main->vga))
            return false;
    }
    if (!readImage(*file)) return false;
    indexChunks(file->tell());
    const size_t runsPerThread = pass == SplitPass::Pick ? PICK_RUNS_PER_THREAD : 1;
    const size_t runs = std::min(size_t(threads()) * runsPerThread, chunkStarts_.size());
    if (runs < 2) return false;

    // Runs of about equal bytes, in list order.
    const int64_t startAt = chunkStarts_.front();
    const int64_t total = int64_t(image_.size()) - startAt;
    std::vector<size_t> firstChunk(runs + 1, chunkStarts_.size());
    firstChunk[0] = 0;
    size_t chunk = 0;
    for (size_t run = 1; run < runs; ++run) {
        const int64_t boundary = startAt + total * int64_t(run) / int64_t(runs);
        chunk = std::max(chunk + 1, firstChunk[run - 1] + 1);
        while (chunk < chunkStarts_.size() && chunkStarts_[chunk] < boundary) ++chunk;
        firstChunk[run] = std::min(chunk, chunkStarts_.size() - (runs - run));
        chunk = firstChunk[run];
    }
    // A pick's runs are many, walked by one worker a thread; the others' one run a thread, each
    // with its own worker (the draw composes the workers' pixels).
    if (pass == SplitPass::Pick) pickRuns_.assign(runs, PickRunOutcome{});
    const auto walker = [&](DrawWorker& w) {
        return [&](size_t run, BlockWork before) {
            walkRun(w, r, main, pass, firstChunk[run], firstChunk[run + 1] - firstChunk[run], before);
            if (pass == SplitPass::Pick) keepPickOutcome(w, run);
            const BlockWork own{w.renderer.walk.blockWork - before.blockWork,
                                w.renderer.verticesOutput - r.verticesOutput};
            return RunWalked{own, w.endedEarly};
        };
    };
    RunSchedule schedule(runs, r.walk.maxBlockWork);
    pool_.run(threads(), [&](int thread) {
        if (pass == SplitPass::Pick) {
            schedule.serve(walker(*workers_[size_t(thread)]));
            return;
        }
        schedule.serve([&](size_t run, BlockWork before) { return walker(*workers_[run])(run, before); });
    });
    const size_t used = schedule.used();
    r.runsWalkedAgain += schedule.walkedAgain();

    if (pass == SplitPass::Extents) {
        mergeExtents(r, used);
        file->seek(workers_[used - 1]->endPosition);
    } else if (pass == SplitPass::Pick) {
        if (!mergePicks(r, *main, used)) return false;
        file->seek(pickRuns_[used - 1].endPosition);
    } else {
        mergeDraws(r, *main, used);
        file->seek(workers_[used - 1]->endPosition);
    }
    const BlockWork work = schedule.total();
    r.verticesOutput += work.vertices;
    r.walk.blockWork = work.blockWork;
    return true;
}

// The workers' marked pixels in list order, their counts; the adapter, screen and colour as the
// last run that walked a record left them.
void ParallelPasses::mergeDraws(Renderer& r, screen::Screen& main, size_t used) {
    const DrawWorker* last = nullptr;
    for (size_t run = 0; run < used; ++run) {
        DrawWorker& w = *workers_[run];
        main.vga.composeCovered(w.machine.vga, w.coverage.data(), w.changesBefore);
        r.recordsWalked += w.renderer.recordsWalked;
        r.walk.deepestInstances = std::max(r.walk.deepestInstances, w.renderer.walk.deepestInstances);
        if (w.renderer.recordsWalked != 0) last = &w;
    }
    if (last) {
        main.vga.takeRegisters(last->machine.vga);
        main.state = last->screen.state;
        r.walk.colourNow = last->renderer.walk.colourNow;
    }
}

// The extents by the one-thread walk's comparisons, run after run; the deepest level; and the
// progress counter, which counts the chunks walked from its start until it wraps round to 0.
void ParallelPasses::mergeExtents(Renderer& r, size_t used) {
    uint64_t visits = 0;
    for (size_t run = 0; run < used; ++run) {
        const Renderer& wr = workers_[run]->renderer;
        for (size_t i = 0; i < 3; ++i) {
            if (r.walk.extMax[i] < wr.walk.extMax[i]) r.walk.extMax[i] = wr.walk.extMax[i];
            if (r.walk.extMin[i] > wr.walk.extMin[i]) r.walk.extMin[i] = wr.walk.extMin[i];
        }
        r.walk.maxDepth = std::max(r.walk.maxDepth, wr.walk.maxDepth);
        if (!wr.caches.blocksRequested) r.caches.blocksRequested = false;
        r.recordsWalked += wr.recordsWalked;
        visits += wr.walk.chunkVisits;
    }
    if (r.walk.progressCounter == 0 || visits == 0) return;
    // Counts left before the counter wraps round to 0 and stops.
    const uint64_t room = uint64_t(uint16_t(-r.walk.progressCounter));
    const uint64_t shown = std::min(visits, room);
    const int16_t lastShown = int16_t(uint16_t(r.walk.progressCounter) + uint16_t(shown - 1));
    if (r.progressHook) r.progressHook(r.progressContext, lastShown);
    r.walk.progressCounter = int16_t(lastShown + 1);
}

// The one-thread pick notes the path of references until its first hit and the record of that
// hit: the runs' paths in list order up to the first run with a hit, then that run's hit. The
// counts, the adapter's registers and the screen as the draws' merge takes them. False (nothing
// taken) when a run set a pixel, which a pick never does: the caller then walks it itself.
bool ParallelPasses::mergePicks(Renderer& r, screen::Screen& main, size_t used) {
    for (size_t run = 0; run < used; ++run)
        if (pickRuns_[run].setPixels) return false;
    const PickRunOutcome* last = nullptr;
    for (size_t run = 0; run < used; ++run) {
        const PickRunOutcome& out = pickRuns_[run];
        main.vga.countChanges(out.changes);
        r.recordsWalked += out.records;
        r.walk.deepestInstances = std::max(r.walk.deepestInstances, out.deepestInstances);
        if (out.records != 0) last = &out;
    }
    if (last) {
        main.vga.setRegisters(last->registers);
        main.state = last->state;
        r.walk.colourNow = last->colourNow;
    }
    for (size_t run = 0; run < used; ++run) {
        const PickRunOutcome& out = pickRuns_[run];
        for (size_t level = 0; level < size_t(PICK_PATH_LEVELS); ++level) {
            if (out.result.pathTypes[level] == 0) continue;
            r.result.pathBlocks[level] = out.result.pathBlocks[level];
            r.result.pathTypes[level] = out.result.pathTypes[level];
        }
        r.walk.hitCount += out.hitCount;
        if (out.hitCount == 0) continue;
        const std::array<int16_t, PICK_PATH_LEVELS> pathBlocks = r.result.pathBlocks;
        const std::array<uint8_t, PICK_PATH_LEVELS> pathTypes = r.result.pathTypes;
        r.result = out.result;
        r.result.pathBlocks = pathBlocks;
        r.result.pathTypes = pathTypes;
        for (size_t later = run + 1; later < used; ++later) r.walk.hitCount += pickRuns_[later].hitCount;
        break;
    }
    return true;
}

bool walkInParallel(Renderer& r, SplitPass pass) {
    // The workers are made by the first pass over a list large enough to split.
    const platform::File* file = r.view ? r.view->listFile : nullptr;
    if (!file || file->size() < r.minParallelListBytes) return false;
    if (!r.parallel || (r.passThreads > 0 && r.passThreads != r.parallel->threads())) {
        const int threads = r.passThreads > 0 ? r.passThreads : threadsFromEnvironment();
        r.parallel = std::make_shared<ParallelPasses>(std::min(threads, MAX_THREADS));
    }
    return r.parallel->threads() > 1 && r.parallel->split(r, pass);
}

}  // namespace lum::render
