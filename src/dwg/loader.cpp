// loadDrawing: the order of a whole load, one routine per phase.
//
// releaseDrawing (the previous drawing) -> startLoad -> createListFile -> open the drawing ->
// convertDrawing: readDwgHeader (header and memory checks) -> allocateTables -> LAYER and BLOCK
// tables -> convertEntitiesSection (main list at offset 98) -> blockPass (one list per block
// that something refers to, until a pass converts nothing) -> dropUnreferencedBlocks
// ("Optimizing") -> finishListFile (directory, final file header) -> loadFonts (SHX).
#include "dwg/loader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "dwg/dwg_header.h"
#include "dwg/load_state.h"
#include "dwg/tables.h"
#include "dwg/temp_file.h"
#include "platform/backend.h"
#include "platform/dos.h"

namespace lum::dwg {

LoadBuffers::LoadBuffers() {
    const std::array<size_t, 7> sizes = {
        READ_BUFFER_BYTES,  READ_BUFFER_BYTES,  TABLE_ENTRY_BUFFER_BYTES, CHUNK_HEADER_BYTES + MAX_CHUNK_LENGTH,
        BUILD_BUFFER_BYTES, BUILD_BUFFER_BYTES, BUILD_BUFFER_BYTES};
    size_t total = 0;
    for (size_t size : sizes) total += size;
    block.reset(static_cast<uint8_t*>(std::calloc(total, 1)));
    if (!block) throw std::bad_alloc();
    std::array<std::span<uint8_t>*, 7> parts = {&bufferA,     &bufferB,   &entryBuffer, &chunk,
                                                &buildBuffer, &faceEdges, &faceBuffer};
    size_t at = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        *parts[i] = std::span<uint8_t>(block.get() + at, sizes[i]);
        at += sizes[i];
    }
}

namespace {
// The fixed buffers, once per run; without them the viewer cannot go on.
std::unique_ptr<LoadState> allocateLoadState() {
    try {
        return std::make_unique<LoadState>(LoadBuffers{});
    } catch (const std::bad_alloc&) {
        throw platform::FatalExit{1, std::string(MSG_NO_ROOM_FOR_BUFFERS)};
    }
}
}  // namespace

LoaderContext::LoaderContext(platform::Dos& dos, LoadProgress& progress)
    : dos_(dos), progress_(progress), state_(allocateLoadState()) {}

LoaderContext::~LoaderContext() = default;

namespace {

void releaseDrawing(LoaderContext& loader, LoadedDrawing& drawing) {
    if (drawing.fontHooks.release && !drawing.fontTable.empty())
        drawing.fontHooks.release(drawing.fontHooks.context, drawing.fontTable);
    drawing.fontHooks = {};
    if (drawing.listFile) drawing.listFile.close();
    if (!drawing.listPath.empty()) loader.dos().remove(drawing.listPath);
    drawing.listPath.clear();
    // Handed back, not only cleared: the memory check that follows counts free memory.
    std::vector<uint8_t>().swap(drawing.layerFlags);
    std::vector<ShxFont*>().swap(drawing.fontTable);
    std::vector<int32_t>().swap(drawing.blockOffsets);
    std::vector<int16_t>().swap(drawing.mviewFrozenLayers);
    drawing.header = {};
    drawing.paperSpaceCurrent = false;
    drawing.damaged = false;
}

// The header's TILEMODE is 0 (paper space current when saved); false where the header has none.
bool tileModeIsOff(platform::File& dwg, const DwgHeader& header) {
    if (header.version < TILEMODE_FIRST_VERSION || header.entitiesStart <= int32_t(HDR_TILEMODE)) return false;
    uint8_t tileMode = 1;
    const bool read = dwg.seek(HDR_TILEMODE) && dwg.read(&tileMode, 1) == 1;
    return read && tileMode == 0;
}

// A file closed for good after a failed load: the temporary file is not kept.
void discardListFile(LoaderContext& loader, LoadedDrawing& drawing) {
    drawing.listFile.close();
    if (!drawing.listPath.empty()) loader.dos().remove(drawing.listPath);
    drawing.listPath.clear();
}

bool writeAll(platform::File& file, const void* data, size_t bytes) { return file.write(data, bytes) == bytes; }

// Reads one block definition into its own list; false when it produced nothing.
bool convertBlock(LoadState& s, int32_t definition, bool insertsOnLayerZero) {
    bool empty = true;
    if (!s.dwg->seek(definition)) {
        s.damaged = true;
        return false;
    }
    uint8_t header[ENTITY_HEADER_BYTES];
    // Every way out but an ENDBLK finds the definition damaged.
    const auto damaged = [&s] { s.damaged = true; };
    while (!s.writeFailed) {
        if (s.dwg->read(header, ENTITY_HEADER_BYTES) != ENTITY_HEADER_BYTES) {
            damaged();
            break;
        }  // no ENDBLK
        Entity e;
        e.header = decodeEntityHeader(header);
        const int32_t length = e.header.length;
        if (length < int32_t(ENTITY_HEADER_BYTES)) {
            damaged();
            break;
        }
        const size_t dataBytes = size_t(length) - ENTITY_HEADER_BYTES;
        if (dataBytes > READ_BUFFER_BYTES) {
            // Longer than the read buffer: skipped.
            passOverEntity(s, e.header);
            if (!s.dwg->seek(int64_t(dataBytes), platform::File::Origin::Current)) {
                damaged();
                break;
            }
            if (e.header.type == ET_ENDBLK) break;
            continue;
        }
        if (s.dwg->read(s.buffers.bufferA.data(), dataBytes) != dataBytes) {
            damaged();
            break;
        }
        e.begin = e.p = s.buffers.bufferA.data();
        e.end = e.begin + dataBytes;
        const bool skipped = e.header.type == ET_INSERT && e.header.layer == 0 && !insertsOnLayerZero;
        if (skipped) passOverEntity(s, e.header);
        else if (convertEntity(s, e) == 1)
            empty = false;
        if (e.header.type == ET_ENDBLK) break;
    }
    return !empty;
}

// Drops what an empty block definition left unwritten: the chunk, the batches, an open sequence
// and pending faces.
void discardBlockList(LoadState& s) {
    discardChunk(s);
    resetBatches(s);
    s.pendingSequence = nullptr;
    s.faceBufferOpen = false;
    s.faceCount = 0;
    s.facesPending = false;
}

void blockPass(LoadState& s) {
    s.progress->showStatusField(FIELD_STAGE.column, FIELD_STAGE.width, STAGE_BLOCKS);
    s.pass = &blockPassRoutines();
    uint8_t savedLayerZero = 0;
    if (s.layerCount > 0) {
        savedLayerZero = s.layerFlags[0];
        s.layerFlags[0] = s.layerZeroColour;
    }
    bool converted = true;
    while (converted && !s.writeFailed) {
        converted = false;
        for (int i = 0; i < s.blockCount; ++i) {
            const size_t b = size_t(i);
            if (s.blockOffsets[b] == 0 || s.blockState[b] != BLOCK_WANTED) continue;
            converted = true;
            s.blockState[b] = BLOCK_DONE;
            const int32_t definition = s.blockOffsets[b];
            s.blockOffsets[b] = int32_t(s.list->tell());
            s.showProgress(i);
            if (convertBlock(s, definition, savedLayerZero != 0)) {
                closeList(s);
            } else {
                s.blockOffsets[b] = 0;
                discardBlockList(s);
            }
        }
    }
}

// Writes the directory; false (nothing written) when a table's name records are more than the
// header's 16-bit sizes hold.
bool writeDirectory(LoadState& s, display_list::ListHeader& header, LoadedDrawing& drawing) {
    platform::File& list = *s.list;
    header.directoryOffset = int32_t(list.tell());
    std::vector<uint8_t> bytes(4 * size_t(s.blockCount));
    for (int i = 0; i < s.blockCount; ++i) storeI32(bytes.data() + 4 * i, s.blockOffsets[size_t(i)]);
    const std::vector<uint8_t> blockNames = blockNameRecords(s);
    const std::vector<uint8_t> layerNames = layerNameRecords(s);
    if (blockNames.size() > display_list::MAX_NAME_TABLE_BYTES ||
        layerNames.size() > display_list::MAX_NAME_TABLE_BYTES)
        return false;
    bytes.insert(bytes.end(), blockNames.begin(), blockNames.end());
    bytes.insert(bytes.end(), layerNames.begin(), layerNames.end());
    header.blockNamesSize = uint16_t(blockNames.size());
    header.layerNamesSize = uint16_t(layerNames.size());
    const int64_t mviewAt = header.directoryOffset + int64_t(bytes.size());
    if (s.mviewCount != 0) {
        header.mviewTableOffset = int32_t(mviewAt);
        for (int w = 0; w < s.mviewWords; ++w) {
            uint8_t word[2];
            storeI16(word, s.mviewTable[size_t(w)]);
            bytes.insert(bytes.end(), word, word + 2);
        }
        drawing.mviewFrozenLayers.assign(s.mviewTable.begin(), s.mviewTable.end());
    }
    header.mviewCount = s.mviewCount;
    header.mviewWords = s.mviewWords;
    for (uint8_t& flag : s.layerFlags) flag = flag == 0 ? 2 : 1;
    header.layerFlagsOffset = int32_t(header.directoryOffset + int64_t(bytes.size()));
    bytes.insert(bytes.end(), s.layerFlags.begin(), s.layerFlags.end());
    if (!writeAll(list, bytes.data(), bytes.size())) s.writeFailed = true;
    return true;
}

}  // namespace

DrawingTables LoadedDrawing::tables() {
    DrawingTables t;
    t.listFile = listFile ? &listFile : nullptr;
    t.layerFlags = layerFlags.empty() ? nullptr : layerFlags.data();
    t.fontTable = fontTable.empty() ? nullptr : fontTable.data();
    t.blockOffsets = blockOffsets.empty() ? nullptr : blockOffsets.data();
    t.mviewFrozenLayers = mviewFrozenLayers.empty() ? nullptr : mviewFrozenLayers.data();
    return t;
}

void closeDrawing(LoaderContext& loader, LoadedDrawing& drawing) { releaseDrawing(loader, drawing); }

std::string noTempFileMessage(const LoaderContext& loader, size_t room) {
    constexpr std::string_view CUT = "...";
    const TempFileFailure& failure = loader.tempFileFailure();
    const std::string reason = ": " + std::string(std::strerror(failure.error));
    std::string directory = failure.directory;
    const size_t fixed = MSG_NO_TEMP_FILE.size() + reason.size();
    if (fixed + directory.size() > room && room > fixed + CUT.size())
        directory = std::string(CUT) + directory.substr(directory.size() - (room - fixed - CUT.size()));
    std::string text = std::string(MSG_NO_TEMP_FILE) + directory + reason;
    if (text.size() > room) text.resize(room);
    return text;
}

namespace {

// The drawing is read through a buffer this large: its sections are read in order, mostly in
// small pieces, and the default buffer of a few KiB made one system call per 4 or 16 KiB.
constexpr size_t DWG_READ_BUFFER_BYTES = size_t(256) << 10;
// The display list is written through a buffer this large: chunks of up to 36 KiB through the
// default buffer of 4 KiB took two system calls each.
constexpr size_t LIST_FILE_BUFFER_BYTES = size_t(256) << 10;

// The display-list file, with a placeholder header (a failed write ends the load later, as any
// failed write of the list does); false when no file could be made, the loader then holding why.
bool createListFile(LoaderContext& loader, LoadState& s, LoadedDrawing& drawing) {
    TempFile temp = createTempFile(loader.dos(), tempDirectories(loader.dos()), loader.tempCounter());
    if (!temp.file) {
        loader.setTempFileFailure(std::move(temp.failure));
        return false;
    }
    drawing.listFile = std::move(temp.file);
    drawing.listPath = std::move(temp.path);
    drawing.listFile.setBuffer(LIST_FILE_BUFFER_BYTES);
    const auto placeholder = display_list::encodeListHeader(drawing.header);
    s.writeFailed = !writeAll(drawing.listFile, placeholder.data(), placeholder.size());
    return true;
}

void showLoadStart(LoadProgress& progress, std::string_view shownName) {
    progress.clearStatusStrip();
    progress.showStatusField(FIELD_PATH.column, FIELD_PATH.width, shownName);
    progress.showStatusField(FIELD_STAGE.column, FIELD_STAGE.width, STAGE_ENTITIES);
    progress.showStatusField(FIELD_COUNTER.column, FIELD_COUNTER.width, COUNTER_CLEAR);
    progress.showProgressCount(0);
}

// Reads and checks the DWG header, then whether the tables and buffers fit in freeBytes.
LoadResult readDwgHeader(LoadState& s, uint64_t freeBytes) {
    uint8_t headerBytes[DWG_HEADER_BYTES] = {};
    const bool complete = s.dwg->read(headerBytes, DWG_HEADER_BYTES) == DWG_HEADER_BYTES;
    s.header = decodeDwgHeader(headerBytes);
    s.version = s.header.version;
    if (!complete) return LOAD_NOT_DWG;
    const LoadResult checked = checkDwgHeader(s.header);
    if (checked != LOAD_OK) return checked;
    s.nameEnd = nameEndFor(s.version);
    return checkLoadMemory(s.header, freeBytes);
}

// The drawing's tables and the loader's own arrays, sized by the header's counts (a negative
// count stands for an empty table).
void allocateTables(LoadState& s, LoadedDrawing& drawing) {
    s.blockCount = std::max<int16_t>(0, s.header.blockTable.count);
    s.layerCount = std::max<int16_t>(0, s.header.layerTable.count);
    s.fontCount = std::max<int16_t>(0, s.header.styleTable.count);
    drawing.header.blockCount = s.blockCount;
    drawing.header.layerCount = s.layerCount;
    drawing.header.fontCount = s.fontCount;

    drawing.layerFlags.assign(size_t(s.layerCount), 0);
    drawing.fontTable.assign(size_t(s.fontCount), nullptr);
    drawing.blockOffsets.assign(size_t(s.blockCount), 0);
    s.layerFlags = drawing.layerFlags;
    s.blockOffsets = drawing.blockOffsets;
    s.blockState.assign(size_t(s.blockCount), BLOCK_UNUSED);
    s.blockKind.assign(size_t(s.blockCount), BLOCK_NAMED);
    s.fontUsed.assign(size_t(s.fontCount), 0);
}

// The main list (at MAIN_LIST_OFFSET) and the space the drawing opens in.
void convertEntitiesSection(LoadState& s, LoadedDrawing& drawing) {
    const bool tileModeOff = tileModeIsOff(*s.dwg, s.header);
    s.pass = &entityPassRoutines();
    walkEntitiesSection(s);
    closeList(s);
    // Opened in paper space when only paper space has anything to draw, or when it was current
    // and has something to draw: a header that says paper space over an empty paper space
    // (written by programs that leave the variable zero), or over viewport frames alone, opens
    // on the model, not on nothing.
    drawing.paperSpaceCurrent = s.paperConverted != 0 && (tileModeOff || s.modelConverted == 0);
}

// "Optimizing": a block nothing refers to keeps no list.
void dropUnreferencedBlocks(LoadState& s) {
    s.progress->showStatusField(FIELD_STAGE.column, FIELD_STAGE.width, STAGE_OPTIMIZING);
    s.progress->showProgressCount(0);
    for (int i = 0; i < s.blockCount; ++i)
        if (s.blockState[size_t(i)] == BLOCK_UNUSED) s.blockOffsets[size_t(i)] = 0;
}

// The final file header, read back as the drawing's; the file is then at the main list. A seek
// writes out what the file still buffers, so its failure is a failed write too.
bool writeListHeader(platform::File& list, display_list::ListHeader& header) {
    const auto bytes = display_list::encodeListHeader(header);
    uint8_t readBack[display_list::LIST_HEADER_BYTES] = {};
    const bool written = list.seek(0) && writeAll(list, bytes.data(), bytes.size()) && list.flush() && list.seek(0) &&
                         list.read(readBack, sizeof readBack) == sizeof readBack;
    if (written) display_list::decodeListHeader(readBack, header);
    return written;
}

// The directory and the final header after the lists.
LoadResult finishListFile(LoadState& s, LoadedDrawing& drawing) {
    if (!s.writeFailed && !writeDirectory(s, drawing.header, drawing)) return LOAD_TOO_MANY_NAMES;
    if (!s.writeFailed && !writeListHeader(*s.list, drawing.header)) s.writeFailed = true;
    return s.writeFailed ? LOAD_WRITE_FAILED : LOAD_OK;
}

// SHX fonts of the styles converted texts used.
void loadFonts(LoaderContext& loader, LoadState& s, LoadedDrawing& drawing, std::string_view fontDirectory) {
    if (fontDirectory.empty() || !loader.fontHooks.load) return;
    drawing.fontHooks = loader.fontHooks;
    std::array<uint8_t, STYLE_FONT_READ_BYTES> fontName;
    for (int style = 0; style < s.fontCount; ++style) {
        if (!s.fontUsed[size_t(style)]) continue;
        readStyleFontName(s, style, fontName);
        loader.fontHooks.load(loader.fontHooks.context, fontName, style, fontDirectory, drawing.fontTable);
    }
}

// The load from the opened drawing file to the finished display-list file and its fonts.
LoadResult convertDrawing(LoaderContext& loader, LoadState& s, LoadedDrawing& drawing, const LoadOptions& options) {
    const LoadResult checked = readDwgHeader(s, loader.dos().largestFreeBlock_bytes());
    if (checked != LOAD_OK) {
        discardListFile(loader, drawing);
        return checked;
    }
    allocateTables(s, drawing);
    markTablesPastFileEnd(s);
    readLayerTable(s);
    readBlockTable(s);
    convertEntitiesSection(s, drawing);
    blockPass(s);
    dropUnreferencedBlocks(s);
    const LoadResult finished = finishListFile(s, drawing);
    if (finished != LOAD_OK) {
        releaseDrawing(loader, drawing);  // as any failed load: no display-list file, no tables
        return finished;
    }
    drawing.damaged = s.damaged;
    s.progress->showProgressCount(1);
    loadFonts(loader, s, drawing, options.fontDirectory);
    drawing.listFile.seek(MAIN_LIST_OFFSET);  // the file position is the renderer's
    s.dwg->close();
    s.progress->showProgressCount(2);
    return LOAD_OK;
}

}  // namespace

LoadResult loadDrawing(LoaderContext& loader, LoadedDrawing& drawing, std::string_view hostPath,
                       const LoadOptions& options) {
    releaseDrawing(loader, drawing);
    LoadState& s = loader.state();
    s.startLoad();
    s.progress = &loader.progress();
    loader.setTempFileFailure({});
    if (!createListFile(loader, s, drawing)) return LOAD_NO_TEMP_FILE;
    platform::File dwg = loader.dos().open(std::string(hostPath), "rb");
    if (!dwg) {
        discardListFile(loader, drawing);
        return LOAD_OPEN_FAILED;
    }
    dwg.setBuffer(DWG_READ_BUFFER_BYTES);
    showLoadStart(*s.progress, options.shownName.empty() ? hostPath : options.shownName);
    s.dwg = &dwg;
    s.list = &drawing.listFile;
    const LoadResult result = convertDrawing(loader, s, drawing, options);
    // The files are this call's; the state keeps its counts for a caller to read.
    s.dwg = nullptr;
    s.list = nullptr;
    return result;
}

}  // namespace lum::dwg
