// Redraw dispatch and the display-list walkers.
//
// redrawView installs the routines of the pass (walker, handler table, filter and colour steps,
// point-routine groups, output table) and runs the walker on the list at the file's current
// position. A file walker reads a list chunk by chunk into its level's walk buffer and walks
// the chunk's record bytes (chunkLength - 4) with nextRecord, which checks every record against
// those bytes; a damaged chunk header, a short read or a damaged record ends that list. Records
// are processed in place: extrusion and thickness, the filter and colour steps, then the
// record's point routine and output routine by its form, and the handler of its type.
#include <algorithm>
#include <cstring>

#include "platform/file.h"
#include "render/parallel_passes.h"
#include "render/renderer.h"

namespace lum::render {
namespace {

using RecordProcessor = void (*)(Renderer& r, const display_list::RecordView& rec);

bool layerVisible(const Renderer& r, uint16_t layer) {
    const uint8_t* flags = r.walk.layerFlags;
    return flags && layer < uint16_t(std::max<int16_t>(r.view->layerCount, 0)) && (flags[layer] & 1);
}

void takeHeader(Renderer& r, const display_list::RecordView& rec) {
    r.record.header = rec.header;
    r.record.start = rec.start;
    r.record.body = rec.body;
    r.record.bodyBytes = rec.bodyBytes;
}

inline void takeOptionalBlocks(Renderer& r, const display_list::RecordView& rec) {
    if (rec.extrusion)
        buildExtrusionMatrix(r, loadF32(rec.extrusion), loadF32(rec.extrusion + 4), loadF32(rec.extrusion + 8));
    if (rec.thickness) r.record.thickness = loadF32(rec.thickness);
}

void dispatch(Renderer& r, const display_list::RecordView& rec) {
    const unsigned form = r.record.header.flags & 7;
    r.record.point = (*r.block.points)[form];
    r.record.output = (*r.record.outputs)[form];
    const uint8_t type = r.record.header.type;
    RecordHandler handler;
    if (type == display_list::DL_PFACE_VERTICES || type == display_list::DL_BASE_POINT ||
        layerVisible(r, r.record.header.layer))
        handler = (*r.record.handlers)[type];
    else
        handler = r.skipTable[type];
    handler(r, rec.body);
}

void processDrawRecord(Renderer& r, const display_list::RecordView& rec) {
    takeHeader(r, rec);
    takeOptionalBlocks(r, rec);
    const uint8_t type = rec.header.type;
    if ((type == display_list::DL_INSERT || type == display_list::DL_INSERT_ANONYMOUS) &&
        blockListOffset(r, loadI16(rec.body)) == 0)
        return;
    r.pass.filterStep(r);
    r.pass.colourStep(r);
    dispatch(r, rec);
}

// Before dispatch: the path of block references down to the first hit.
void processPickRecordCommon(Renderer& r, const display_list::RecordView& rec) {
    takeHeader(r, rec);
    r.pass.filterStep(r);
    r.pass.colourStep(r);
    takeOptionalBlocks(r, rec);
    if (display_list::isInsertType(rec.header.type) && r.walk.hitCount == 0 && r.depth >= 0 &&
        r.depth < PICK_PATH_LEVELS) {
        r.result.pathBlocks[size_t(r.depth)] = loadI16(rec.body);
        r.result.pathTypes[size_t(r.depth)] = rec.header.type;
    }
    dispatch(r, rec);
}

void countHit(Renderer& r, const display_list::RecordHeader& header) {
    ++r.walk.hitCount;
    if (r.walk.hitCount != 1) return;
    r.result.layer = int16_t(header.layer);
    r.result.colour = header.colour;
    r.result.kind = header.kind;
    r.result.flags = header.flags;
    r.result.type = header.type;
    r.result.depth = uint8_t(std::clamp<int>(r.depth, 0, 255));
}

void processPickRecord(Renderer& r, const display_list::RecordView& rec) {
    processPickRecordCommon(r, rec);
    if (r.sink->pickState() == screen::HIT_FOUND) {
        // Armed again at once, so that the next record is judged on its own and this hit is not
        // counted twice.
        r.sink->setPickState(screen::HIT_ARMED);
        countHit(r, rec.header);
    }
}

// Only hits inside a named (or counted unnamed) top-level reference count.
void processBlockPickRecord(Renderer& r, const display_list::RecordView& rec) {
    processPickRecordCommon(r, rec);
    if (r.sink->pickState() != screen::HIT_FOUND) return;
    r.sink->setPickState(screen::HIT_ARMED);
    const uint8_t top = r.result.pathTypes[0];
    if (r.depth > 0 &&
        (top == display_list::DL_INSERT || (top == display_list::DL_INSERT_ANONYMOUS && r.view->unnamedBlocksOff == 0)))
        countHit(r, rec.header);
}

// Records of one chunk's record bytes; false when a damaged record ended the walk.
bool walkRecords(Renderer& r, std::span<const uint8_t> bytes, RecordProcessor process) {
    uint32_t pos = 0;
    display_list::RecordView rec;
    for (;;) {
        switch (display_list::nextRecord(bytes, pos, rec)) {
            case display_list::RecordScan::Ok:
                ++r.recordsWalked;
                r.walk.blockWork += r.depth > 0;
                process(r, rec);
                break;
            case display_list::RecordScan::End: return true;
            case display_list::RecordScan::Damaged: return false;
        }
    }
}

// Each depth has its own buffer, made on first use and kept, so a nested walk does not overwrite
// the chunk that an outer walk is still reading. Returns null for a depth out of range or when the
// allocation fails; the list is then not walked.
uint8_t* walkBuffer(Renderer& r) {
    if (r.depth < 0 || r.depth > MAX_BLOCK_DEPTH) return nullptr;
    auto& buffer = r.caches.walkBuffers[size_t(r.depth)];
    // A chunk body and the header of the chunk after it.
    if (!buffer) buffer.reset(new (std::nothrow) uint8_t[WALK_BUFFER_BYTES + display_list::CHUNK_HEADER_BYTES]);
    return buffer.get();
}

template <RecordProcessor Process, bool Extents>
void walkFile(Renderer& r) {
    if constexpr (Extents) r.walk.maxDepth = std::max(r.walk.maxDepth, r.depth);
    uint8_t* buffer = walkBuffer(r);
    display_list::ListReader& file = r.caches.list;
    if (!buffer || !file.open()) {
        if constexpr (Extents) r.caches.blocksRequested = false;
        return;
    }
    // One read per chunk: its body and, when more chunks follow, the next chunk's header.
    uint8_t head[display_list::CHUNK_HEADER_BYTES];
    if (file.read(head, sizeof head) != sizeof head) return;
    for (;;) {
        if (r.depth == 0 && r.walk.topChunksWalked == r.walk.topChunkLimit) return;
        if constexpr (Extents) {
            ++r.walk.chunkVisits;
            if (r.walk.progressCounter != 0) {
                if (r.progressHook) r.progressHook(r.progressContext, r.walk.progressCounter);
                ++r.walk.progressCounter;
            }
        }
        const display_list::ChunkHeader chunk = display_list::decodeChunkHeader(head);
        if (!display_list::chunkHeaderValid(chunk)) return;
        const bool more = chunk.chunkKind == display_list::CHUNK_MORE;
        const size_t want = chunk.chunkLength + (more ? display_list::CHUNK_HEADER_BYTES : 0);
        const size_t got = file.read(buffer, want);
        if (got < chunk.chunkLength) return;
        const uint32_t recordBytes = chunk.chunkLength - display_list::CHUNK_TRAILER_BYTES;
        if (!walkRecords(r, {buffer, recordBytes}, Process)) return;
        r.walk.topChunksWalked += r.depth == 0;
        if (!more || got != want) return;
        std::memcpy(head, buffer + chunk.chunkLength, sizeof head);
    }
}

void walkExtentsList(Renderer& r) { walkFile<processDrawRecord, true>(r); }
void walkPickList(Renderer& r) { walkFile<processPickRecord, false>(r); }
void walkBlockPickList(Renderer& r) { walkFile<processBlockPickRecord, false>(r); }

// --- space filters (depth 0 only) ---

void filterNone(Renderer&) {}

void filterPaper(Renderer& r) {
    if (r.depth == 0)
        r.record.handlers = (r.record.header.flags & display_list::RF_PAPER) ? r.pass.kindHandlers : &r.skipTable;
}

void filterModel(Renderer& r) {
    if (r.depth == 0)
        r.record.handlers = (r.record.header.flags & display_list::RF_PAPER) ? &r.skipTable : r.pass.kindHandlers;
}

void filterMView(Renderer& r) {
    if (r.depth != 0) return;
    const uint16_t layer = r.record.header.layer;
    if (layer < r.mviewHidden.size() && r.mviewHidden[layer]) r.record.handlers = &r.skipTable;
    else
        filterModel(r);
}

// The layers of MView group k, found by skipping k groups of {n, layer[n]} within the words.
void collectMViewLayers(Renderer& r, int k) {
    const RenderView& v = *r.view;
    r.mviewHidden.assign(size_t(std::max<int16_t>(v.layerCount, 0)), 0);
    if (!v.mviewFrozenLayers || v.mviewCount <= 0) return;
    const int32_t words = std::clamp<int32_t>(v.mviewWords, 0, int32_t(display_list::MVIEW_TABLE_WORDS));
    int32_t pos = 0;
    for (int group = 0; group < k && pos < words; ++group) pos += 1 + std::max<int32_t>(v.mviewFrozenLayers[pos], 0);
    if (pos >= words) return;
    const int32_t n = std::max<int32_t>(v.mviewFrozenLayers[pos], 0);
    for (int32_t i = 1; i <= n && pos + i < words; ++i) {
        const int32_t layer = v.mviewFrozenLayers[pos + i];
        if (layer >= 0 && size_t(layer) < r.mviewHidden.size()) r.mviewHidden[size_t(layer)] = 1;
    }
}

void selectFilterStep(Renderer& r, SpaceFilter spaceFilter) {
    switch (spaceFilter.space) {
        case Space::Both: r.pass.filterStep = filterNone; break;
        case Space::Paper: r.pass.filterStep = filterPaper; break;
        case Space::Model: r.pass.filterStep = filterModel; break;
        case Space::MView:
            collectMViewLayers(r, spaceFilter.mview);
            r.pass.filterStep = filterMView;
            break;
    }
}

void runDrawPass(Renderer& r) {
    if (walkInParallel(r, SplitPass::Draw)) return;
    beginWalk(r);
    r.caches.list.begin(r.view->listFile);
    if (r.caches.list.open()) r.pass.walker(r);
    r.caches.list.end();
}

// The pass setup of the draws is kept: the extents walk runs with its own.
void runExtentsPass(Renderer& r) {
    platform::File* file = r.view->listFile;
    const FilePositionGuard position(file);
    const KeepPart<PassSetup> drawSetup(r.pass);
    r.pass = extentsSetup(r.pass, walkExtentsList, extentsArcSegments, extentsBulgeSegments);
    if (!walkInParallel(r, SplitPass::Extents)) {
        beginWalk(r);
        r.caches.list.begin(file);
        if (file) walkExtentsList(r);
        r.caches.list.end();
    }
    if (r.caches.blocksRequested && file) buildBlockCache(r);
    if (file) computeBlockBounds(r);
    ++r.caches.generation;
    RenderView& v = *r.view;
    for (int i = 0; i < 3; ++i) {
        if (r.walk.extMin[i] < r.walk.extMax[i]) {
            v.extentsMin[i] = r.walk.extMin[i];
            v.extentsMax[i] = r.walk.extMax[i];
        } else {
            v.extentsMin[i] = r.walk.extMax[i];
            v.extentsMax[i] = r.walk.extMin[i];
        }
    }
}

void runPickPass(Renderer& r, bool blockPick) {
    r.sink->setPickState(screen::HIT_ARMED);
    platform::File* file = r.view->listFile;
    const FilePositionGuard position(file);
    r.pass.walker = blockPick ? walkBlockPickList : walkPickList;
    selectOutputs(r, OUTPUT_CLIPPED);  // with the pick armed: every text and instance is walked
    if (!walkInParallel(r, SplitPass::Pick)) {
        beginWalk(r);
        r.caches.list.begin(file);
        if (file) r.pass.walker(r);
        r.caches.list.end();
    }
    r.pass.walker = walkDrawList;
    r.sink->setPickState(screen::HIT_OFF);
    r.result.found = r.walk.hitCount >= 1 ? 1 : 0;
}

void runExtentsCounted(Renderer& r) {
    r.walk.progressCounter = 3;
    runExtentsPass(r);
}

// A refused view draws with the transform and output kind of the last one accepted.
void runDraw(Renderer& r) {
    computeViewTransform(r);
    runDrawPass(r);
}

void runPick(Renderer& r) { runPickPass(r, false); }
void runBlockPick(Renderer& r) { runPickPass(r, true); }

void runMarkers(Renderer& r) {
    selectOutputs(r, OUTPUT_MARKER);
    runDrawPass(r);
}

// What a redraw mode selects from the view before its pass: nothing, the colour and space
// filter steps, or those and the handler table of the hidden kinds.
enum class RedrawSelects : uint8_t { Nothing, Steps, Tables };

// One row per mode; redrawView reads the flags around the call to run, so a new mode needs only a
// row here and its function.
struct RedrawModeFacts {
    RedrawMode mode;
    RedrawSelects selects;
    bool clips;  // hands the view's clip rectangle to the sink
    bool walks;  // walks the list; the pick is off afterwards
    void (*run)(Renderer& r);
};

// The extents modes select only the steps, so they keep the handler table, and with it the hidden
// kinds, of the last mode that chose one.
constexpr RedrawModeFacts REDRAW_MODES[] = {
    {MODE_EXTENTS, RedrawSelects::Steps, false, true, runExtentsPass},
    {MODE_EXTENTS_COUNTER, RedrawSelects::Steps, false, true, runExtentsCounted},
    {MODE_DRAW, RedrawSelects::Tables, true, true, runDraw},
    {MODE_ZOOM_EXTENTS, RedrawSelects::Nothing, true, false, zoomToExtents},
    {MODE_PICK, RedrawSelects::Tables, true, true, runPick},
    {MODE_PICK_BLOCK, RedrawSelects::Tables, true, true, runBlockPick},
    {MODE_MARKERS, RedrawSelects::Tables, true, true, runMarkers},
};

const RedrawModeFacts* redrawModeFacts(RedrawMode mode) {
    for (const RedrawModeFacts& facts : REDRAW_MODES)
        if (facts.mode == mode) return &facts;
    return nullptr;
}

// Builds one handler table per combination of hidden kinds, so a redraw only picks a pointer. Bit
// 0 hides text, bit 1 hatches and bit 2 dimensions: table 5 skips text and dimensions. The text
// handler is copied into the tables, so they must be rebuilt when it changes.
void installDrawTables(Renderer& r) {
    const HandlerTable draw = drawHandlers();
    r.skipTable = skipHandlers();
    for (int hidden = 0; hidden < 8; ++hidden) {
        HandlerTable t = draw;
        t[display_list::DL_TEXT] = (hidden & 1) ? r.skipTable[display_list::DL_TEXT] : r.textHandler;
        if (hidden & 2) t[display_list::DL_INSERT_HATCH] = r.skipTable[display_list::DL_INSERT_HATCH];
        if (hidden & 4) t[display_list::DL_INSERT_DIMENSION] = r.skipTable[display_list::DL_INSERT_DIMENSION];
        r.drawTables[size_t(hidden)] = t;
    }
}

}  // namespace

int64_t FilePositionGuard::tellFile(platform::File* file) { return file->tell(); }
void FilePositionGuard::seekFile(platform::File* file, int64_t position) { file->seek(position); }

void beginWalk(Renderer& r) {
    r.depth = 0;
    r.block = BlockLevel{IDENTITY4, r.pass.topPoints, r.transform.curveScale, 0, 1};
    r.record = WalkedRecord{};
    r.record.handlers = r.pass.kindHandlers;
    r.record.outputs = &outputTable(r.pass.outputs);
    r.walk.colourNow = r.sink->currentColour();
}

void walkDrawList(Renderer& r) { walkFile<processDrawRecord, false>(r); }

void walkCachedList(Renderer& r, std::span<const uint8_t> copy) {
    if (copy.size() < display_list::CHUNK_HEADER_BYTES) return;
    const display_list::ChunkHeader chunk = display_list::decodeChunkHeader(copy.data());
    if (!display_list::chunkHeaderValid(chunk) || copy.size() < display_list::CHUNK_HEADER_BYTES + chunk.chunkLength)
        return;
    walkRecords(r,
                copy.subspan(display_list::CHUNK_HEADER_BYTES, chunk.chunkLength - display_list::CHUNK_TRAILER_BYTES),
                processDrawRecord);
}

Renderer::Renderer(Sink& sink_, const platform::Dos* dos_) {
    sink = &sink_;
    dos = dos_;
    textHandler = skipCountDwords;
    installDrawTables(*this);
    pass.walker = walkDrawList;
    pass.kindHandlers = &drawTables[0];
    pass.filterStep = filterNone;
    pass.colourStep = colourNothing;
    pass.topPoints = &POINTS_DRAW_TOP;
    pass.blockPoints = &POINTS_DRAW_BLOCK;
    pass.outputs = OUTPUT_CLIPPED;
    pass.arcSegments = adaptiveSegments;
    pass.bulgeSegments = adaptiveSegments;
    block.points = pass.topPoints;
    record.handlers = pass.kindHandlers;
    record.outputs = &outputTable(pass.outputs);
    circleSteps = circleStepTable();
    resetColourTable(*this);
}

// A null handler goes back to skipping text. The tables are refilled in place, so pointers to them
// stay valid.
void setTextHandler(Renderer& r, RecordHandler handler) {
    r.textHandler = handler ? handler : skipCountDwords;
    installDrawTables(r);
}

// Returns a changed copy: the handler table and filter step of the given pass carry over, so
// extents cover the same kinds and space. Colours and output are turned off and block culling is
// disabled.
PassSetup extentsSetup(const PassSetup& from, Walker walker, SegmentCount arcs, SegmentCount bulges) {
    PassSetup setup = from;
    setup.walker = walker;
    setup.outputs = OUTPUT_NONE;
    setup.topPoints = &POINTS_EXTENTS_TOP;
    setup.blockPoints = &POINTS_EXTENTS_BLOCK;
    setup.colourStep = colourNothing;
    setup.arcSegments = arcs;
    setup.bulgeSegments = bulges;
    setup.blockCull = keepEveryBlock;
    return setup;
}

void initRenderer(Renderer& r, std::span<const uint8_t> vectorFont, bool wantBlockCache) {
    r.vectorFont = decodeVectorFont(vectorFont);
    r.caches.texts = TextMemo{};
    r.points.assign(size_t(POINT_BUFFER_SLOTS) * 2, 0);
    r.pointSlots = POINT_BUFFER_SLOTS;
    r.caches.blocks.clear();
    r.caches.blockBounds.clear();
    r.caches.blocksActive = false;
    r.caches.blocksRequested = wantBlockCache;
    ++r.caches.generation;
}

void shutdownRenderer(Renderer& r) {
    r.points.clear();
    r.points.shrink_to_fit();
    r.pointSlots = 0;
    r.caches.blocksActive = false;
    r.caches.blocks.clear();
    r.caches.blockBounds.clear();
    ++r.caches.generation;
}

// Every redraw starts its walk state and its result as fresh values: what a pass counts, measures
// or remembers between records is never what the pass before it left.
const RedrawResult& redrawView(Renderer& r, RenderView& view, RedrawMode mode) {
    r.view = &view;
    r.result = RedrawResult{};
    r.walk = PassWalk{};
    r.walk.layerFlags = view.layerFlags;
    r.walk.maxBlockWalks = r.maxBlockWalks;
    r.walk.verticesStart = r.verticesOutput;
    const int64_t listBytes = view.listFile ? view.listFile->size() : 0;
    r.walk.maxBlockWork = std::max(MIN_PASS_BLOCK_WORK, listBytes / LIST_BYTES_PER_BLOCK_WORK);
    r.pass.walker = walkDrawList;
    const RedrawModeFacts* facts = redrawModeFacts(mode);
    if (!facts) return r.result;
    if (facts->selects == RedrawSelects::Tables) r.pass.kindHandlers = &r.drawTables[view.hiddenKinds & 7];
    if (facts->selects != RedrawSelects::Nothing) {
        selectColourStep(r, view.colourMode);
        selectFilterStep(r, view.spaceFilter);
    }
    if (facts->clips) r.sink->setClipRect(view.viewClip);
    facts->run(r);
    if (facts->walks && r.sink->pickState() != screen::HIT_OFF) r.sink->setPickState(screen::HIT_OFF);
    return r.result;
}

}  // namespace lum::render
