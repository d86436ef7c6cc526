// The passes split over worker threads give what the one-thread passes give: every shared
// drawing and big30k, every colour mode, model and paper space, two views, the draw and the
// marker view with 1 and with 4 threads, compared plane byte by plane byte, with the list
// file's position, the screen's colour and the counters after the pass. Lists of any size are
// split here (the viewer keeps small ones on one thread).
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dwg/loader.h"
#include "platform/file.h"
#include "platform/presenter.h"
#include "render/colour_mode.h"
#include "render/parallel_passes.h"
#include "render/renderer.h"
#include "render/screen_viewer.h"
#include "render/shared_drawings.h"
#include "screen/driver.h"
#include "screen/lines.h"

namespace lum::render {
namespace {

namespace fs = std::filesystem;

constexpr ColourMode COLOUR_MODES[] = {
    ColourMode::Natural,    ColourMode::Entities, ColourMode::Inserts,  ColourMode::Nesting,   ColourMode::Blocks,
    ColourMode::PaperSpace, ColourMode::OneBlock, ColourMode::OneLayer, ColourMode::OnlyBlock, ColourMode::BlockTiles,
};

// What one pass leaves: the four planes, where the list file is, the screen's colour, the
// records walked and the vertices handed on.
struct PassOutcome {
    std::array<std::vector<uint8_t>, 4> planes;
    int64_t listPosition = 0;
    uint8_t colour = 0;
    uint64_t records = 0, vertices = 0;
    RedrawResult result;
    bool operator==(const PassOutcome&) const = default;
};

struct Viewer : testing::ScreenViewer {
    int64_t listStart = 0;

    bool open(const std::string& path) {
        if (load(path) != dwg::LOAD_OK || !view.listFile) return false;
        startInNormalArea();
        renderer.minParallelListBytes = 0;
        listStart = view.listFile->tell();
        redrawView(renderer, view, MODE_EXTENTS);
        redrawView(renderer, view, MODE_ZOOM_EXTENTS);
        return true;
    }

    PassOutcome pass(RedrawMode mode, int threads) {
        renderer.passThreads = threads;
        setColourScheme(renderer, 0, 15);
        screen::setColour(screen, 15);
        screen::fillBoxInterior(screen, -1, -13, 640, 468);
        view.listFile->seek(listStart);
        const uint64_t records = renderer.recordsWalked, vertices = renderer.verticesOutput;
        PassOutcome out;
        out.result = redrawView(renderer, view, mode);
        for (int p = 0; p < 4; ++p) {
            const auto plane = machine.vga.plane(p);
            out.planes[size_t(p)].resize(plane.size());
            for (size_t i = 0; i < plane.size(); ++i) out.planes[size_t(p)][i] = plane[i];
        }
        out.listPosition = view.listFile->tell();
        out.colour = screen.state.currentColour;
        out.records = renderer.recordsWalked - records;
        out.vertices = renderer.verticesOutput - vertices;
        return out;
    }
};

// What an extents pass leaves: the view's extents, the deepest level, the counter last shown and
// how often, the block cache and the block bounds, and where the list file is.
struct ExtentsOutcome {
    std::array<float, 3> min{}, max{};
    int16_t maxDepth = 0;
    int16_t counterShown = 0;
    int counterCalls = 0;
    int16_t counterAfter = 0;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<std::array<float, 8>> bounds;  // valid, empty, min, max as floats
    std::vector<std::array<int64_t, 2>> boundsWork;
    int64_t listPosition = 0;
    uint64_t records = 0;
    bool operator==(const ExtentsOutcome&) const = default;
};

void noteCounter(void* context, int16_t counter) {
    auto& out = *static_cast<ExtentsOutcome*>(context);
    out.counterShown = counter;
    ++out.counterCalls;
}

ExtentsOutcome measureExtents(testing::ScreenViewer& v, int64_t listStart, RedrawMode mode, int threads) {
    ExtentsOutcome out;
    v.renderer.passThreads = threads;
    v.renderer.progressHook = noteCounter;
    v.renderer.progressContext = &out;
    v.view.listFile->seek(listStart);
    const uint64_t records = v.renderer.recordsWalked;
    redrawView(v.renderer, v.view, mode);
    v.renderer.progressHook = nullptr;
    for (size_t i = 0; i < 3; ++i) {
        out.min[i] = v.view.extentsMin[i];
        out.max[i] = v.view.extentsMax[i];
    }
    out.maxDepth = v.renderer.walk.maxDepth;
    out.counterAfter = v.renderer.walk.progressCounter;
    out.blocks = v.renderer.caches.blocks;
    for (const BlockBounds& b : v.renderer.caches.blockBounds) {
        out.bounds.push_back(
            {float(b.valid), float(b.empty), b.min[0], b.min[1], b.min[2], b.max[0], b.max[1], b.max[2]});
        out.boundsWork.push_back({b.walks, b.instances});
    }
    out.listPosition = v.view.listFile->tell();
    out.records = v.renderer.recordsWalked - records;
    return out;
}

std::vector<std::string> sharedDrawings() { return testing::sharedDrawingPaths(); }

TEST(ParallelPasses, FourThreadsDrawWhatOneDraws) {
    const std::vector<std::string> names = sharedDrawings();
    if (names.size() < 10) GTEST_SKIP() << "no shared drawings";
    int compared = 0, inked = 0;
    for (const std::string& name : names) {
        Viewer v;
        if (!v.open(name)) continue;
        for (const SpaceFilter space : {SPACE_MODEL, SPACE_PAPER}) {
            v.view.spaceFilter = space;
            for (const float zoom : {1.0f, 3.0f}) {
                const float scale = v.view.scale;
                v.view.scale = scale * zoom;
                for (const ColourMode mode : COLOUR_MODES) {
                    v.view.colourMode = mode;
                    v.view.selectedIndex = int16_t(std::min<int>(1, std::max<int>(v.view.blockCount - 1, 0)));
                    for (const RedrawMode pass : {MODE_DRAW, MODE_MARKERS}) {
                        SCOPED_TRACE(::testing::Message() << name << " space " << int(space.space) << " zoom " << zoom
                                                          << " colour mode " << int(mode) << " pass " << int(pass));
                        const PassOutcome one = v.pass(pass, 1);
                        const PassOutcome four = v.pass(pass, 4);
                        EXPECT_TRUE(one == four);
                        ++compared;
                        inked += one.vertices != 0;
                    }
                }
                v.view.scale = scale;
            }
        }
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(inked, 500);
}

// The extents pass, with and without the counter, in both spaces: the extents, the counter's
// last value (shown once by the workers' pass, as often as there are chunks by one thread), the
// block cache and bounds built after it.
TEST(ParallelPasses, FourThreadsMeasureTheExtentsOneMeasures) {
    const std::vector<std::string> names = sharedDrawings();
    if (names.size() < 10) GTEST_SKIP() << "no shared drawings";
    int compared = 0, counted = 0;
    for (const std::string& name : names) {
        Viewer v;
        if (!v.open(name)) continue;
        for (const SpaceFilter space : {SPACE_MODEL, SPACE_PAPER}) {
            v.view.spaceFilter = space;
            for (const RedrawMode mode : {MODE_EXTENTS, MODE_EXTENTS_COUNTER}) {
                SCOPED_TRACE(::testing::Message() << name << " space " << int(space.space) << " mode " << int(mode));
                ExtentsOutcome one = measureExtents(v, v.listStart, mode, 1);
                ExtentsOutcome four = measureExtents(v, v.listStart, mode, 4);
                EXPECT_EQ(one.counterShown, four.counterShown);
                EXPECT_EQ(one.counterCalls > 0, four.counterCalls > 0);
                counted += one.counterCalls > 1;
                one.counterCalls = four.counterCalls = 0;
                EXPECT_TRUE(one == four);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 150);
    EXPECT_GT(counted, 10);
}

// Picks at boxes around pixels the draw set, plain and inside references, in both spaces: the
// first hit in list order, its path of references and the screen's state as one thread finds
// them.
TEST(ParallelPasses, FourThreadsPickWhatOnePicks) {
    const std::vector<std::string> names = sharedDrawings();
    if (names.size() < 10) GTEST_SKIP() << "no shared drawings";
    int compared = 0, found = 0;
    for (const std::string& name : names) {
        Viewer v;
        if (!v.open(name)) continue;
        const Rect16 clip = v.view.viewClip;
        for (const SpaceFilter space : {SPACE_MODEL, SPACE_PAPER}) {
            v.view.spaceFilter = space;
            v.view.colourMode = ColourMode::Natural;
            v.pass(MODE_DRAW, 1);  // the view's transform, as the viewer draws before it picks
            // The whole area (hits in every run), and boxes round every 97th pixel set, at most 12
            // of them (drawing-area rows are 12 below the frame's).
            std::vector<uint8_t> frame(platform::FRAME_PIXELS);
            platform::presentIndexes(v.machine.vga, frame);
            std::vector<Rect16> boxes = {clip};
            for (size_t i = 0, inked = 0; i < frame.size() && boxes.size() < 13; ++i) {
                const int16_t x = int16_t(i % platform::FRAME_WIDTH_PX), y = int16_t(i / platform::FRAME_WIDTH_PX - 12);
                if (frame[i] == 15 || x < clip[0] || x > clip[2] || y < clip[1] || y > clip[3]) continue;
                if (inked++ % 97 == 0)
                    boxes.push_back({int16_t(x - 6), int16_t(y - 6), int16_t(x + 6), int16_t(y + 6)});
            }
            for (const ColourMode mode : {ColourMode::Natural, ColourMode::OneLayer}) {
                v.view.colourMode = mode;
                for (const Rect16& box : boxes)
                    for (const RedrawMode pass : {MODE_PICK, MODE_PICK_BLOCK}) {
                        SCOPED_TRACE(::testing::Message() << name << " space " << int(space.space) << " box at "
                                                          << box[0] << "," << box[1] << " pass " << int(pass));
                        v.view.viewClip = box;
                        const PassOutcome one = v.pass(pass, 1);
                        const PassOutcome four = v.pass(pass, 4);
                        v.view.viewClip = clip;
                        EXPECT_TRUE(one == four);
                        ++compared;
                        found += one.result.found;
                    }
            }
        }
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(found, 500);
}

// Every split pass once on big30k, whose runs meet the block work budget: quick enough to run
// under ThreadSanitizer, where the tests over every drawing above take too long.
TEST(ParallelPasses, EveryPassOnBig30k) {
    const fs::path big = fs::path(LUM_SHARED_DIR) / "dwg-big" / "big30k.dwg";
    if (!fs::exists(big)) GTEST_SKIP() << "no big30k";
    Viewer v;
    ASSERT_TRUE(v.open(big.string()));
    ExtentsOutcome one = measureExtents(v, v.listStart, MODE_EXTENTS_COUNTER, 1);
    ExtentsOutcome four = measureExtents(v, v.listStart, MODE_EXTENTS_COUNTER, 4);
    EXPECT_GT(one.counterCalls, 1);  // once a chunk on one thread, once in all on four
    EXPECT_EQ(four.counterCalls, 1);
    one.counterCalls = four.counterCalls = 0;
    EXPECT_TRUE(one == four);
    for (const RedrawMode pass : {MODE_DRAW, MODE_MARKERS}) {
        const PassOutcome one = v.pass(pass, 1);
        EXPECT_TRUE(one == v.pass(pass, 4)) << "pass " << int(pass);
        EXPECT_GT(one.records, 0u);
    }
    // A pick splits into several runs a thread: the budget is met within a different run for
    // each count of threads, and the runs after it are walked as if it were used up.
    const Rect16 clip = v.view.viewClip;
    for (const RedrawMode pass : {MODE_PICK, MODE_PICK_BLOCK}) {
        v.view.viewClip = clip;
        const PassOutcome one = v.pass(pass, 1);
        for (const int threads : {2, 3, 4, 7})
            EXPECT_TRUE(one == v.pass(pass, threads)) << "pass " << int(pass) << " threads " << threads;
        EXPECT_EQ(one.result.found, 1);
    }
    v.view.viewClip = clip;
}

// A list damaged in its middle, in a chunk header or in a chunk's first record: the one-thread
// walk stops there; the workers after it must not draw, and the list is left where the walk
// stopped.
TEST(ParallelPasses, ADamagedChunkEndsTheSplitPassWhereTheWalkEnds) {
    const fs::path big = fs::path(LUM_SHARED_DIR) / "dwg-big" / "big30k.dwg";
    if (!fs::exists(big)) GTEST_SKIP() << "no big30k";
    for (const uint32_t damageAt : {0u, display_list::CHUNK_HEADER_BYTES}) {
        SCOPED_TRACE(damageAt == 0 ? "chunk header" : "first record");
        Viewer v;
        ASSERT_TRUE(v.open(big.string()));
        const PassOutcome whole = v.pass(MODE_DRAW, 4);
        // The first chunk past the middle of the list.
        platform::File& file = *v.view.listFile;
        const int64_t size = file.size();
        int64_t at = v.listStart, middle = 0;
        while (middle == 0 && at + int64_t(display_list::CHUNK_HEADER_BYTES) <= size) {
            uint8_t head[display_list::CHUNK_HEADER_BYTES];
            file.seek(at);
            ASSERT_EQ(file.read(head, sizeof head), sizeof head);
            const display_list::ChunkHeader chunk = display_list::decodeChunkHeader(head);
            if (!display_list::chunkHeaderValid(chunk) || chunk.chunkKind != display_list::CHUNK_MORE) break;
            if (at >= v.listStart + (size - v.listStart) / 2) middle = at;
            at += display_list::CHUNK_HEADER_BYTES + chunk.chunkLength;
        }
        ASSERT_GT(middle, 0);
        // All ones: no valid chunk length, and record type 255 does not exist.
        std::array<uint8_t, display_list::RECORD_HEADER_BYTES> damaged;
        damaged.fill(0xFF);
        file.seek(middle + damageAt);
        ASSERT_EQ(file.write(damaged.data(), damaged.size()), damaged.size());
        file.flush();
        const PassOutcome one = v.pass(MODE_DRAW, 1);
        const PassOutcome four = v.pass(MODE_DRAW, 4);
        EXPECT_TRUE(one == four);
        EXPECT_LT(one.records, whole.records);
        EXPECT_LT(one.listPosition, whole.listPosition);
    }
}

}  // namespace
}  // namespace lum::render
