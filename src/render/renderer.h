// The renderer: one Renderer per thread of drawing holds, as named parts, the settings of the run
// (RunSettings: sink, fonts, tables, point buffer), the view transformation, the routines
// installed for the pass (PassSetup), the block level of the list being walked and those
// enclosing it (BlockLevel), the record being walked (WalkedRecord), the pass's walk state
// (PassWalk: budgets, extents, pick hits, colour-step state), the RedrawResult, the caches
// (RendererCaches) and the benchmark counters (RunCounters).
//
// How a redraw works: redrawView starts the walk state and the result afresh and installs, for
// the mode asked for (the table of redraw modes in walker.cpp), a walker (draw, extents, pick,
// block pick), a handler table (by hiddenKinds, switched per record to the skip table by the space
// filter), a colour step, a point-routine group (draw or extents, top level or inside a block)
// and an output kind (unclipped, clipped, none, marker). The walk starts the record and the top
// block level afresh, reads the display list chunk by chunk, and for every record chooses the
// point routine and the output routine by the low three flag bits and calls the record type's
// handler. Handlers only read the body, emit vertices through `record.point` into slots of the
// point buffer and hand runs of slots to `record.output`; they never know which pass is running.
// Block references re-enter the walker of the running pass one level deeper.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "display_list/list_format.h"
#include "display_list/list_reader.h"
#include "render/colour_mode.h"
#include "render/render_view.h"
#include "render/shx_interpreter.h"
#include "render/sink.h"
#include "render/vector_glyphs.h"

namespace lum::platform {
class Dos;
class File;
}

namespace lum::render {

struct Renderer;
class ParallelPasses;

// 4 x 4 float matrix, row-major (element (i, j) at 4*i + j), acting on column vectors.
using Matrix4 = std::array<float, 16>;
inline constexpr Matrix4 IDENTITY4 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A record handler: takes the record body (after the header and the optional extrusion and
// thickness blocks) and returns the first byte after the body. The record header is in
// Renderer::record.header, the body's size in Renderer::record.bodyBytes.
using RecordHandler = const uint8_t* (*)(Renderer& r, const uint8_t* body);
using HandlerTable = std::array<RecordHandler, display_list::RECORD_TYPE_COUNT>;

// A point routine: one vertex in the record's own coordinates into slot `slot` of the point
// buffer (draw groups) or into the extents (extents groups). For the 2D record forms z is
// ignored and Renderer::record.elevation is used instead.
using PointRoutine = void (*)(Renderer& r, float x, float y, float z, uint32_t slot);
using PointGroup = std::array<PointRoutine, 8>;

// An output routine: the run of `count` vertices starting at slot `slot`, successive vertices
// Renderer::record.vertexStride bytes apart.
using OutputRoutine = void (*)(Renderer& r, uint32_t slot, uint32_t count);
using OutputTable = std::array<OutputRoutine, 8>;

// Number of segments of a curve of this radius through this angle (radians): adaptive to the
// curve scale in draw passes, fixed while extents are measured.
using SegmentCount = uint32_t (*)(const Renderer& r, float radius, float angle);

// Per-record steps called by every walker before dispatch.
using RecordStep = void (*)(Renderer& r);

// Whether a text whose points all land on one pixel (by the composed map of its glyph points,
// render/glyph_projection.h) is left out: passes that only set pixels leave it out, since a
// segment whose ends coincide sets none; picks and markers see every text.
struct GlyphProjection;
using TextCull = bool (*)(const GlyphProjection& projection, const GlyphBox& box);
bool keepEveryText(const GlyphProjection& projection, const GlyphBox& box);
bool skipOnePixelText(const GlyphProjection& projection, const GlyphBox& box);

// What one block's list can draw, in the block's own coordinates (before the reference's
// transform), with every layer on, every kind shown and texts in either font; and what walking
// it costs: the block walks of its nested references and the largest product of array
// instance counts along them. Not valid when the walk ran into its budget.
struct BlockBounds {
    bool valid = false;
    bool empty = false;  // the list draws nothing
    std::array<float, 3> min{}, max{};
    // For the one-pixel test, of min .. max: (centre, 1), (half size, 0), and the largest
    // |coordinate| three times with 1.
    alignas(16) std::array<float, 4> centre4{}, half4{}, reach4{};
    int64_t walks = 0;
    int64_t instances = 1;
};
// Whether the block instance about to be walked (Renderer::block.transform set) is left out
// because all it could draw lands on one pixel: only in passes that set pixels and whose colour
// step counts nothing; picks, markers, extents and counting colour modes walk every instance.
using BlockCull = bool (*)(const Renderer& r, const BlockBounds& bounds);
bool keepEveryBlock(const Renderer& r, const BlockBounds& bounds);
bool skipOnePixelBlock(const Renderer& r, const BlockBounds& bounds);
// Sets the one pixel a left-out instance lands on (the centre of its bounds), in its colour.
void setBlockPixel(Renderer& r, const BlockBounds& bounds);

// A walker reads one display list from the list file's current position.
using Walker = void (*)(Renderer& r);

// Point buffer: slots of int16 (x, y). Runs use slots from 0; thick primitives put the top copy
// of slot s at s + THICK_SLOT_OFFSET. The offset is larger than any run the loader writes (2D
// polyline 4604 vertices at most, 3D polyline 3070, mesh 3068), and one slot behind the top
// copies is spare for the last vertical edge.
inline constexpr uint32_t THICK_SLOT_OFFSET = 4608;
inline constexpr uint32_t POINT_BUFFER_SLOTS = 2 * THICK_SLOT_OFFSET + 1;

inline constexpr int32_t SCREEN_COORD_LIMIT = 16383;
inline constexpr double PROJECTION_LIMIT = 2.0e9;

// Walk buffer size (one per nesting level), and the nesting bound: references deeper than this
// are skipped, so a block that refers to itself still ends.
inline constexpr uint32_t WALK_BUFFER_BYTES = 0x9000;
inline constexpr int16_t MAX_BLOCK_DEPTH = 32;
inline constexpr int PICK_PATH_LEVELS = 20;

// Array inserts draw at most this many instances (columns x rows), counted over all enclosing
// arrays together, so nested arrays (or a damaged block that arrays itself) stay bounded.
inline constexpr int32_t MAX_ARRAY_INSTANCES = 65536;
// One top-level reference walks at most this many block lists (array instances and nested
// references together), so blocks that refer to themselves more than once still end soon.
inline constexpr int32_t MAX_BLOCK_WALKS = 4 * MAX_ARRAY_INSTANCES;

// The block references of one pass together do at most this much work, or one unit per 8
// bytes of the display-list file where that is more. A block list entered counts 1, so does each
// record walked inside a reference, each character of a text there 2 and every 8 vertices the
// pass hands to the sink 1. What a damaged drawing multiplies by nesting references stays
// bounded per redraw, while a large drawing keeps the room its size asks for; references met
// once the pass has used it up are left out.
inline constexpr int64_t MIN_PASS_BLOCK_WORK = int64_t(1) << 18;
inline constexpr int64_t LIST_BYTES_PER_BLOCK_WORK = 8;
inline constexpr uint64_t VERTICES_PER_BLOCK_WORK = 8;
inline constexpr int TEXT_CHARACTER_BLOCK_WORK = 2;

// List files smaller than this are walked by one thread: the workers' set-up costs more.
inline constexpr int64_t MIN_PARALLEL_LIST_BYTES = int64_t(256) << 10;

// Curves have at most this many segments; a run may raise its cap (maxCurveSegments) up to
// MAX_FINE_SEGMENTS, for output drawn larger than a screen.
inline constexpr uint32_t MAX_SEGMENTS = 50;
inline constexpr uint32_t MAX_FINE_SEGMENTS = 256;

// Block cache
inline constexpr int PROBE_BLOCKS = 50;
inline constexpr uint32_t PROBE_SIZE = 36864;
inline constexpr int32_t CACHE_MAX_LIST = 9216;

// What redrawView does; what each mode installs is in the table of redraw modes (walker.cpp).
enum RedrawMode : uint8_t {
    MODE_EXTENTS = 1,           // measure the extents (and build the block cache and bounds)
    MODE_DRAW = 2,              // draw the view
    MODE_ZOOM_EXTENTS = 3,      // fit the view to the extents measured last; no walk
    MODE_PICK = 4,              // the first record reaching the clip rectangle
    MODE_PICK_BLOCK = 5,        // the same, counted only inside a named top-level reference
    MODE_MARKERS = 10,          // a marker at the first vertex of every run
    MODE_EXTENTS_COUNTER = 11,  // extents, with the progress counter shown
};

// The view transformation of the last view accepted (a refused view keeps it): screen x and y
// before rounding are a* . (x, y, z, 1) and b* . (x, y, z, 1), offset by the tile centre.
struct ViewTransform {
    float ax = 0, ay = 0, az = 0, a0 = 0;
    float bx = 0, by = 0, bz = 0, b0 = 0;
    int16_t cx = 0, cy = 0;   // the tile centre
    float curveScale = 1.0f;  // the view scale: the curve scale of the top block level
};

// What every redrawView returns, started afresh by each.
struct RedrawResult {
    uint8_t found = 0;
    int16_t colourCounter = 0;
    int16_t layer = 0;
    uint8_t colour = 0;
    uint8_t kind = 0;
    uint8_t flags = 0;
    uint8_t type = 0;
    uint8_t depth = 0;
    std::array<int16_t, PICK_PATH_LEVELS> pathBlocks{};
    std::array<uint8_t, PICK_PATH_LEVELS> pathTypes{};
    bool operator==(const RedrawResult&) const = default;
};

// What the text handler found for a text record's characters (their box, and for SHX text the
// cached runs), kept for the next time the same record comes: a text inside a block comes once
// per reference, from the same bytes of the block cache. Cleared with the fonts (initRenderer).
struct TextMemo {
    static constexpr size_t SLOTS = 256;
    struct Slot {
        const uint8_t* body = nullptr;
        std::vector<uint8_t> characters;
        const dwg::ShxFont* font = nullptr;  // null: the vector font
        uint64_t glyphStores = 0;            // of the glyph cache when the runs were found
        bool boxed = false;
        GlyphBox box;
        std::vector<const ShxGlyphRun*> runs;
    };
    std::vector<Slot> slots;  // SLOTS once first used
    ShxStringPrefix prefix;   // of the SHX string boxed last
};

// Cosine and sine of the angles seen last, 16 of them by their bits: nested references and
// arcs take turns between a few angles, which one remembered angle would recompute each time.
struct SinCosMemo {
    struct Entry {
        uint32_t bits = 0;  // of +0.0, whose cosine and sine the entry starts with
        float c = 1.0f, s = 0.0f;
    };
    std::array<Entry, 16> entries{};
    float c = 1.0f, s = 0.0f;
    void of(float a) {
        const uint32_t bits = std::bit_cast<uint32_t>(a);
        Entry& e = entries[(bits * 0x9E3779B1u) >> 28];
        if (e.bits != bits) {
            e.bits = bits;
            e.c = std::cos(a);
            e.s = std::sin(a);
        }
        c = e.c;
        s = e.s;
    }
};

// Shown while the extents pass with counter runs (the shell puts it on the status line).
using ProgressHook = void (*)(void* context, int16_t counter);

// What the runs of a record go to, by the record form (0-3 thin, 4-7 thick): one output table
// per kind (outputs.cpp).
enum OutputKind : uint8_t {
    OUTPUT_UNCLIPPED,  // polylines wholly on the page: drawn without clipping
    OUTPUT_CLIPPED,    // clipped to the clip rectangle; with the pick armed, the hit test
    OUTPUT_NONE,       // nothing: extents walks, and records a colour step hides
    OUTPUT_MARKER,     // a 4 x 4 square at the first vertex of each run
};
inline constexpr size_t OUTPUT_KIND_COUNT = 4;
struct OutputFacts {
    OutputTable table;
    // The output only sets pixels: texts and block instances landing on one pixel may be left
    // out (a segment whose ends coincide sets none).
    bool setsPixels;
};
extern const std::array<OutputFacts, OUTPUT_KIND_COUNT> OUTPUT_KINDS;
inline const OutputTable& outputTable(OutputKind kind) { return OUTPUT_KINDS[kind].table; }

// What a pass runs with: installed as one value when a redraw starts, and swapped whole while
// the extents walk and the block bounds walks run.
struct PassSetup {
    Walker walker = nullptr;                     // the one block references re-enter
    const HandlerTable* kindHandlers = nullptr;  // the draw table of the view's hidden kinds
    RecordStep filterStep = nullptr;             // the space filter (depth 0)
    RecordStep colourStep = nullptr;
    bool colourStepCounts = false;            // the colour step keeps counts or levels
    const PointGroup* topPoints = nullptr;    // point routines at depth 0
    const PointGroup* blockPoints = nullptr;  // point routines inside block references
    OutputKind outputs = OUTPUT_CLIPPED;
    SegmentCount arcSegments = nullptr;    // arcs and circles
    SegmentCount bulgeSegments = nullptr;  // bulge arcs of 2D polylines
    TextCull textCull = keepEveryText;     // chosen with the outputs (selectCulls)
    BlockCull blockCull = keepEveryBlock;  // chosen with the outputs and the colour step
};

// What a block reference changes for the walk of its list, one level deeper: the level of the
// list being walked, pushed and popped by BlockLevelGuard.
struct BlockLevel {
    Matrix4 transform = IDENTITY4;       // block coordinates to world; the last row stays (0, 0, 0, 1)
    const PointGroup* points = nullptr;  // the pass's top or block point routines
    float curveScale = 1.0f;             // the view scale times the references' largest scales
    uint8_t colour = 0;                  // handed down to records on layer 0 or without colour
    int32_t arrayInstances = 1;          // product of the instance counts of the references
};

// What the renderer keeps between records and passes to save work: text boxes and cached SHX
// runs, cosines and sines, block lists copied into memory, block bounds, and the reader of the
// display-list file with its walk buffers.
struct RendererCaches {
    TextMemo texts;
    ShxGlyphCache shxGlyphs;                  // characters of SHX texts already run, replayed by the text handler
    std::vector<const ShxGlyphRun*> shxRuns;  // the cached runs of the text being drawn (storage kept)
    SinCosMemo insertRotation, arcStart, arcStep, textRotation;
    // After an extents pass: the lists of small blocks (per block: chunk header, body, 8 bytes)
    // when requested, and every block's bounds.
    bool blocksRequested = false;
    bool blocksActive = false;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<BlockBounds> blockBounds;
    // Grows whenever blocks or blockBounds are rebuilt: the workers of parallel passes copy them
    // only when it changed.
    uint64_t generation = 0;
    // The display-list file as the walkers read it during a pass, and one walk buffer per
    // nesting level, kept between walks.
    display_list::ListReader list;
    std::array<std::unique_ptr<uint8_t[]>, MAX_BLOCK_DEPTH + 1> walkBuffers;
};

// The record being walked: taken by the walker before dispatch, read by the steps, the point
// routines, the output routines and the handlers. Started afresh with every walk.
struct WalkedRecord {
    display_list::RecordHeader header;
    const uint8_t* start = nullptr;
    const uint8_t* body = nullptr;  // after the optional extrusion and thickness blocks
    uint32_t bodyBytes = 0;
    float elevation = 0.0f;            // elevation of the 2D vertices being emitted
    float thickness = 0.0f;            // the record's thickness (RF_THICKNESS)
    std::array<float, 9> extrusion{};  // row-major 3 x 3, columns Ax, Ay, N (buildExtrusionMatrix)
    // The pass's kind handlers, or the skip table while the space filter leaves the record out.
    const HandlerTable* handlers = nullptr;
    // The pass's output table, or the none table while the colour step leaves the record out.
    const OutputTable* outputs = nullptr;
    PointRoutine point = nullptr;    // by the record's form
    OutputRoutine output = nullptr;  // by the record's form
    uint16_t vertexStride = 4;       // bytes from one vertex of a run to the next
    uint32_t pfaceVertices = 0;      // vertex count of the last polyface vertex record
};

// Colour 7 (white): entry 0 of every levelColours table, the colour of nesting level 0.
inline constexpr uint8_t LEVEL_ZERO_COLOUR = 7;
// The extents before any point: every point extends them.
inline constexpr std::array<float, 3> EMPTY_EXTENTS_MIN = {3.4e37f, 3.4e37f, 3.4e37f};
inline constexpr std::array<float, 3> EMPTY_EXTENTS_MAX = {-3.4e37f, -3.4e37f, -3.4e37f};

// What one pass walks with and finds: its budgets, the extents it measures, the pick's hit count
// and the colour step's state. Reset as one value when a redraw starts and for each block bounds
// walk (which keeps the pass's own in a NestedWalkGuard), so no pass sees what one before it left.
struct PassWalk {
    const uint8_t* layerFlags = nullptr;  // the view's, or every layer on for the bounds walks
    // --- budgets: see MAX_BLOCK_WALKS and MIN_PASS_BLOCK_WORK ---
    int32_t blockWalks = 0;  // block lists walked under the current top-level reference
    int32_t maxBlockWalks = MAX_BLOCK_WALKS;
    int64_t blockWork = 0;  // of the pass, the vertices apart
    int64_t maxBlockWork = MIN_PASS_BLOCK_WORK;
    uint64_t verticesStart = 0;    // verticesOutput when the pass began
    bool cullInside = false;       // the current top-level reference stays below the limits
    int32_t deepestInstances = 1;  // the largest arrayInstances met
    // --- extents ---
    std::array<float, 3> extMin = EMPTY_EXTENTS_MIN, extMax = EMPTY_EXTENTS_MAX;
    int16_t maxDepth = 0;         // the deepest level the extents walker reached
    int16_t progressCounter = 0;  // shown per chunk through the progress hook; 0: none
    uint64_t chunkVisits = 0;     // chunks the extents walker began, at every level
    // --- chunk runs: a worker of a parallel pass walks topChunkLimit chunks of the top list
    // (-1: to its end) and counts those whose records it walked through ---
    int32_t topChunkLimit = -1;
    int32_t topChunksWalked = 0;
    // --- pick ---
    uint32_t hitCount = 0;
    // --- colour step: written before read within a pass ---
    uint8_t colourNow = 0;  // the sink's colour, read when the walk starts
    uint8_t blockNesting = 0;
    bool nestingCountActive = false;
    int16_t insertColourIndex = 0;
    // Modes 4, 10, 12, 14: entry n is the colour at blockNesting n.
    std::array<std::array<uint8_t, 20>, 4> levelColours = {
        {{LEVEL_ZERO_COLOUR}, {LEVEL_ZERO_COLOUR}, {LEVEL_ZERO_COLOUR}, {LEVEL_ZERO_COLOUR}}};
    std::array<uint8_t, 2> markedLevel{};  // modes 10, 12
};

// What the run draws with: the sink, the fonts, the handler and colour tables, the walk limits and
// the point buffer. Set by the constructor, initRenderer and the shell's settings; passes read it
// (the point buffer's slots are every record's scratch, the MView table is rebuilt by each pass
// that filters by an MView).
struct RunSettings {
    Sink* sink = nullptr;
    const platform::Dos* dos = nullptr;  // the free-memory query the block cache probes (null: memory for all)
    std::vector<int16_t> points;         // point buffer: POINT_BUFFER_SLOTS x (x, y) once initRenderer ran
    uint32_t pointSlots = 0;
    RenderView* view = nullptr;  // the view of the redraw running
    VectorGlyphs vectorFont;     // lum.vf decoded; not loaded = none
    bool shxTextOn = true;
    ProgressHook progressHook = nullptr;
    void* progressContext = nullptr;

    std::array<HandlerTable, 8> drawTables{};  // by hiddenKinds
    HandlerTable skipTable{};
    RecordHandler textHandler = nullptr;  // type 17 in draw tables; the text engine installs it
    std::vector<uint8_t> mviewHidden;     // per layer: 1 = hidden by the selected MView filter
    std::array<uint8_t, 256> aciToScreen{};
    // Cosine and sine of the step of a circle of n segments (2 pi / n as float), n = 0..256.
    std::array<std::array<double, 2>, MAX_FINE_SEGMENTS + 1> circleSteps{};
    uint32_t maxCurveSegments = MAX_SEGMENTS;  // the cap of this run's curves, <= MAX_FINE_SEGMENTS

    // Walk limits (tests lower them): a pass's maxBlockWalks starts from maxBlockWalks.
    int32_t maxArrayInstances = MAX_ARRAY_INSTANCES;
    int32_t maxBlockWalks = MAX_BLOCK_WALKS;

    // Threads of the parallel passes (0: LUM_THREADS, else the cores, at most 8; read when the
    // first pass runs), and the smallest list file they split (tests lower it).
    int32_t passThreads = 0;
    int64_t minParallelListBytes = MIN_PARALLEL_LIST_BYTES;
    // Extents walks leave out curves and texts that lie within the extents so far
    // (extents_bounds.h); tests turn it off to measure every point.
    bool extentsLeaveOutInside = true;
};

// Figures for benchmarks: records processed and vertices handed to the sink, over the run.
struct RunCounters {
    uint64_t recordsWalked = 0;
    uint64_t verticesOutput = 0;
    uint64_t runsWalkedAgain = 0;  // runs of split passes walked again (their guessed budget was wrong)
};

// One renderer per thread of drawing: everything a pass changes is in it (the display-list file,
// the sink and the view it is given are the caller's). The settings and the counters are its
// bases, read by their own names (r.sink, r.recordsWalked); the parts a pass changes are members.
struct Renderer : RunSettings, RunCounters {
    explicit Renderer(Sink& sink_, const platform::Dos* dos_ = nullptr);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    PassSetup pass;
    ViewTransform transform;
    // The block level: the current one, and the enclosing ones below depth.
    BlockLevel block;
    int16_t depth = 0;
    WalkedRecord record;
    PassWalk walk;
    std::array<BlockLevel, MAX_BLOCK_DEPTH + 1> outerLevels;
    RedrawResult result;  // of the redraw running or last run; reset when a redraw starts
    RendererCaches caches;
    // The worker threads and their renderers, made by the first pass that splits the list.
    std::shared_ptr<ParallelPasses> parallel;
};

// Whether the pass's block references may do more work (MIN_PASS_BLOCK_WORK).
inline bool passBlockWorkLeft(const Renderer& r) {
    const uint64_t vertices = r.verticesOutput - r.walk.verticesStart;
    return r.walk.blockWork + int64_t(vertices / VERTICES_PER_BLOCK_WORK) < r.walk.maxBlockWork;
}

// Keeps one part of the renderer for its lifetime: saved whole, put back whole on leaving.
template <class Part>
class KeepPart {
public:
    explicit KeepPart(Part& part) : part_(part), saved_(part) {}
    ~KeepPart() { part_ = saved_; }
    KeepPart(const KeepPart&) = delete;
    KeepPart& operator=(const KeepPart&) = delete;

private:
    Part& part_;
    const Part saved_;
};

// A walk inside a pass (the block bounds walks of the extents pass): the pass's setup, its block
// level and depth, its record, its walk state and the text font switch are put back whole on
// leaving. It runs between the pass's own walks, at depth 0, where no enclosing level is live.
class NestedWalkGuard {
public:
    explicit NestedWalkGuard(Renderer& r)
        : pass_(r.pass), block_(r.block), depth_(r.depth), record_(r.record), walk_(r.walk), shx_(r.shxTextOn) {}

private:
    KeepPart<PassSetup> pass_;
    KeepPart<BlockLevel> block_;
    KeepPart<int16_t> depth_;
    KeepPart<WalkedRecord> record_;
    KeepPart<PassWalk> walk_;
    KeepPart<bool> shx_;
};

// Keeps the list file's position: a pass that must not move it (extents, pick, the block cache)
// seeks back on leaving.
class FilePositionGuard {
public:
    explicit FilePositionGuard(platform::File* file) : file_(file), position_(file ? tellFile(file) : 0) {}
    ~FilePositionGuard() {
        if (file_) seekFile(file_, position_);
    }
    FilePositionGuard(const FilePositionGuard&) = delete;
    FilePositionGuard& operator=(const FilePositionGuard&) = delete;

private:
    static int64_t tellFile(platform::File* file);
    static void seekFile(platform::File* file, int64_t position);
    platform::File* file_;
    int64_t position_;
};

// Enters the list of a block reference one level deeper for its lifetime: pushes the current
// block level (the new level starts as a copy of it) and pops it back on leaving.
class BlockLevelGuard {
public:
    explicit BlockLevelGuard(Renderer& r) : r_(r) {
        r.outerLevels[size_t(r.depth)] = r.block;
        ++r.depth;
    }
    ~BlockLevelGuard() {
        --r_.depth;
        r_.block = r_.outerLevels[size_t(r_.depth)];
    }
    BlockLevelGuard(const BlockLevelGuard&) = delete;
    BlockLevelGuard& operator=(const BlockLevelGuard&) = delete;

private:
    Renderer& r_;
};

// --- entry points (walker.cpp) ---
void initRenderer(Renderer& r, std::span<const uint8_t> vectorFont, bool wantBlockCache);
void shutdownRenderer(Renderer& r);
const RedrawResult& redrawView(Renderer& r, RenderView& view, RedrawMode mode);

// Installs the type-17 handler into every draw table (the skip table keeps skipping). Used by
// the text engine's installTextHandler; a null handler puts the skipping one back.
void setTextHandler(Renderer& r, RecordHandler handler);
// Skips a record of `count` dwords: the type-17 default.
const uint8_t* skipCountDwords(Renderer& r, const uint8_t* body);

// --- projection (projection.cpp) ---
// The elevation and azimuth of a view.
struct ViewAngles {
    float elevation, azimuth;
};
// The view zoom to extents gives a 3D drawing.
inline constexpr ViewAngles TILTED_VIEW{0.78f, 0.5f};
inline constexpr uint8_t VIEW_PRESET_COUNT = 5;  // 1 plan, 2 back, 3 left, 4 front, 5 right
// The angles of preset 1 .. VIEW_PRESET_COUNT (plan for any other).
ViewAngles presetAngles(uint8_t preset);
void computeViewTransform(Renderer& r);
void projectPoint(Renderer& r, float x, float y, float z, uint32_t slot);
void zoomToExtents(Renderer& r);

// --- matrices and point routines (matrices.cpp, point_routines.cpp) ---
// C = A * B; C must not be A or B.
void multiplyMatrix4(const Matrix4& a, const Matrix4& b, Matrix4& c);
void buildExtrusionMatrix(Renderer& r, float nx, float ny, float nz);
// The extrusion matrix of the record as a 4 x 4 matrix.
Matrix4 extrusionMatrix4(const Renderer& r);
// Extends the pass's extents by one world point; inline, as the extents point routines call it
// for every vertex. A NaN coordinate compares false and extends nothing.
inline void extendExtents(Renderer& r, float x, float y, float z) {
    const float v[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        if (r.walk.extMax[i] < v[i]) r.walk.extMax[i] = v[i];
        if (r.walk.extMin[i] > v[i]) r.walk.extMin[i] = v[i];
    }
}
extern const PointGroup POINTS_DRAW_TOP;
extern const PointGroup POINTS_DRAW_BLOCK;
extern const PointGroup POINTS_EXTENTS_TOP;
extern const PointGroup POINTS_EXTENTS_BLOCK;

// --- handlers (handlers.cpp, blocks.cpp) ---
// The draw handler of each type (type 17: the skipping default, type 21 the base point).
HandlerTable drawHandlers();
HandlerTable skipHandlers();
std::array<std::array<double, 2>, MAX_FINE_SEGMENTS + 1> circleStepTable();
uint32_t adaptiveSegments(const Renderer& r, float radius, float angle);
uint32_t extentsArcSegments(const Renderer& r, float radius, float angle);
uint32_t extentsBulgeSegments(const Renderer& r, float radius, float angle);
const uint8_t* drawBlockReference(Renderer& r, const uint8_t* body);
const uint8_t* applyBasePoint(Renderer& r, const uint8_t* body);
// Walks one cached block list (chunk header, body, trailer) with the draw walker's records.
void walkCachedList(Renderer& r, std::span<const uint8_t> copy);
// The draw walker (the one block references may walk from the cache).
void walkDrawList(Renderer& r);
// Block offset of a block index from the view, 0 when out of range or without list.
inline int32_t blockListOffset(const Renderer& r, int32_t block) {
    const RenderView& v = *r.view;
    if (!v.blockOffsets || block < 0 || block >= v.blockCount) return 0;
    return v.blockOffsets[block];
}
// Copies the lists of small blocks into memory (after the extents walk, when requested).
void buildBlockCache(Renderer& r);
// Walks every block's list once more for its BlockBounds (block_bounds.cpp).
void computeBlockBounds(Renderer& r);
// What an extents walk runs with, from the pass it runs in: no output, the extents point groups,
// no colour step, every block instance walked, curves at the given segment counts (walker.cpp).
PassSetup extentsSetup(const PassSetup& from, Walker walker, SegmentCount arcs, SegmentCount bulges);
// Starts a walk at depth 0: the top block level, a fresh record (the pass's kind handlers and
// output table) and the sink's colour.
void beginWalk(Renderer& r);

inline const BlockBounds* blockBoundsOf(const Renderer& r, int32_t block) {
    const std::vector<BlockBounds>& bounds = r.caches.blockBounds;
    return block >= 0 && size_t(block) < bounds.size() && bounds[size_t(block)].valid ? &bounds[size_t(block)]
                                                                                      : nullptr;
}

// --- output tables (outputs.cpp) ---
// Installs the pass's output kind (not while an extents walk runs) and its culls; the tile
// centre is taken from the view.
void selectOutputs(Renderer& r, OutputKind kind);
// Chooses textCull and blockCull for the installed outputs, colour step and pick state.
void selectCulls(Renderer& r);

// --- colours (colours.cpp) ---
void selectColourStep(Renderer& r, ColourMode mode);
void setColourScheme(Renderer& r, uint16_t swap, uint16_t background);
void colourNothing(Renderer& r);     // the extents pass's colour step
void resetColourTable(Renderer& r);  // aciToScreen back to its initial table

}  // namespace lum::render
