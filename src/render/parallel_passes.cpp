#include "render/parallel_passes.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/fake_backend.h"
#include "platform/file.h"
#include "platform/machine.h"
#include "platform/vga_registers.h"
#include "render/screen_sink.h"
#include "render/worker_pool.h"
#include "screen/screen.h"

namespace lum::render {

inline constexpr int MAX_DEFAULT_THREADS = 8;
inline constexpr int MAX_THREADS = 64;
// Runs per thread of a pick: when its walk meets the block work budget, the run walked again
// after the ones before it is then a small part of the list. The pool hands the runs out in
// turn. Other passes keep one run per thread: more runs cost a draw more in setting up and
// composing than they save.
inline constexpr size_t PICK_RUNS_PER_THREAD = 4;

int threadsFromEnvironment() {
    if (const char* text = std::getenv("LUM_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == 0 && n >= 1 && n <= MAX_THREADS) return int(n);
    }
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, MAX_DEFAULT_THREADS);
}

// The pass-wide block work (MIN_PASS_BLOCK_WORK): its record and text part, and the vertices.
struct BlockWork {
    int64_t blockWork = 0;
    uint64_t vertices = 0;
    BlockWork operator+(const BlockWork& o) const { return {blockWork + o.blockWork, vertices + o.vertices}; }
    bool below(int64_t limit) const { return blockWork + int64_t(vertices / VERTICES_PER_BLOCK_WORK) < limit; }
};

// One worker's renderer and the screen it draws on: an adapter of its own, fed by a back end
// that is never polled (a draw neither waits for the retrace nor reads input).
struct DrawWorker {
    platform::FakeBackend backend;
    platform::Machine machine{backend};
    screen::Screen screen{machine};
    ScreenSink sink{screen};
    Renderer renderer{sink};
    std::vector<uint8_t> coverage = std::vector<uint8_t>(platform::Vga::PLANE_BYTES);
    uint64_t cacheGeneration = ~uint64_t(0);
    // Of the run last walked.
    uint64_t changesBefore = 0;
    BlockWork before;  // of the runs before, as the run was walked
    int64_t endPosition = 0;
    bool endedEarly = false;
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
    void mergePicks(Renderer& r, size_t used);
    void mergeExtents(Renderer& r, size_t used);
    void walkRun(DrawWorker& w, const Renderer& r, const screen::Screen* main, size_t first, size_t count,
                 BlockWork before);

    WorkerPool pool_;
    std::vector<std::unique_ptr<DrawWorker>> workers_;
    std::vector<uint8_t> image_;        // the list file's bytes, read for each pass
    std::vector<int64_t> chunkStarts_;  // of the top list's chunks, from the pass's position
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
    const int64_t position = file.tell();
    const int64_t size = file.size();
    if (position < 0 || size <= 0) return false;
    image_.resize(size_t(size));
    const bool read = file.seek(0) && file.read(image_.data(), image_.size()) == image_.size();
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

void ParallelPasses::walkRun(DrawWorker& w, const Renderer& r, const screen::Screen* main, size_t first, size_t count,
                             BlockWork before) {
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
    w.before = before;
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
        w.machine.vga.copyFrom(main->vga);
    }
    w.changesBefore = w.machine.vga.changeCount();
    std::fill(w.coverage.begin(), w.coverage.end(), uint8_t(0));
    w.machine.vga.markCoverage(w.coverage.data());

    beginWalk(wr);
    wr.caches.list.beginImage(image_, chunkStarts_[first]);
    wr.pass.walker(wr);
    w.endPosition = wr.caches.list.tell();
    wr.caches.list.end();
    w.machine.vga.markCoverage(nullptr);
    w.endedEarly = wr.walk.topChunksWalked < wr.walk.topChunkLimit;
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
    while (workers_.size() < runs) workers_.push_back(std::make_unique<DrawWorker>());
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
    const auto walk = [&](size_t run, BlockWork before) {
        walkRun(*workers_[run], r, main, firstChunk[run], firstChunk[run + 1] - firstChunk[run], before);
    };
    const auto own = [&](size_t run) {
        const DrawWorker& w = *workers_[run];
        return BlockWork{w.renderer.walk.blockWork - w.before.blockWork, w.renderer.verticesOutput - r.verticesOutput};
    };
    // Every run walks as if it came first.
    pool_.run(int(runs), [&](int run) { walk(size_t(run), {}); });

    // The runs up to the first that ended early are the one-thread walk (the block work budget
    // never ends a walk of the top list).
    size_t used = 0;
    while (used < runs && !workers_[used]->endedEarly) ++used;
    used = std::min(used + 1, runs);

    // The block work budget: a run walked without the work before it is the one-thread walk as
    // long as that work and its own stay below the budget (every test of it passed either way).
    // The first run that may have met the budget is walked again after the runs before it. Once
    // the work before a run has used the budget up, every test fails whatever that work is: the
    // runs after the first are walked again as if it were used up, at the same time as it, which
    // is right when its work does use the budget up; else they are walked again one by one.
    const int64_t limit = r.walk.maxBlockWork;
    const BlockWork usedUp{limit, 0};
    BlockWork before;
    for (size_t run = 0; run < used; ++run) {
        if ((before + own(run)).below(limit)) {
            before = before + own(run);
            continue;
        }
        const BlockWork exact = before;
        pool_.run(int(used - run), [&](int k) { walk(run + size_t(k), k == 0 ? exact : usedUp); });
        before = before + own(run);
        const bool usedUpBefore = !before.below(limit);
        for (++run; run < used; ++run) {
            if (!usedUpBefore) walk(run, before);
            before = before + own(run);
        }
    }

    r.verticesOutput += before.vertices;
    r.walk.blockWork = before.blockWork;
    if (pass == SplitPass::Extents) {
        mergeExtents(r, used);
        file->seek(workers_[used - 1]->endPosition);
        return true;
    }
    const DrawWorker* last = nullptr;
    for (size_t run = 0; run < used; ++run) {
        DrawWorker& w = *workers_[run];
        main->vga.composeCovered(w.machine.vga, w.coverage.data(), w.changesBefore);
        r.recordsWalked += w.renderer.recordsWalked;
        r.walk.deepestInstances = std::max(r.walk.deepestInstances, w.renderer.walk.deepestInstances);
        if (w.renderer.recordsWalked != 0) last = &w;
    }
    if (last) {
        main->vga.takeRegisters(last->machine.vga);
        main->state = last->screen.state;
        r.walk.colourNow = last->renderer.walk.colourNow;
    }
    if (pass == SplitPass::Pick) mergePicks(r, used);
    file->seek(workers_[used - 1]->endPosition);
    return true;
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
// hit: the runs' paths in list order up to the first run with a hit, then that run's hit.
void ParallelPasses::mergePicks(Renderer& r, size_t used) {
    for (size_t run = 0; run < used; ++run) {
        const Renderer& wr = workers_[run]->renderer;
        for (size_t level = 0; level < size_t(PICK_PATH_LEVELS); ++level) {
            if (wr.result.pathTypes[level] == 0) continue;
            r.result.pathBlocks[level] = wr.result.pathBlocks[level];
            r.result.pathTypes[level] = wr.result.pathTypes[level];
        }
        r.walk.hitCount += wr.walk.hitCount;
        if (wr.walk.hitCount == 0) continue;
        const std::array<int16_t, PICK_PATH_LEVELS> pathBlocks = r.result.pathBlocks;
        const std::array<uint8_t, PICK_PATH_LEVELS> pathTypes = r.result.pathTypes;
        r.result = wr.result;
        r.result.pathBlocks = pathBlocks;
        r.result.pathTypes = pathTypes;
        for (size_t later = run + 1; later < used; ++later) r.walk.hitCount += workers_[later]->renderer.walk.hitCount;
        return;
    }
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
