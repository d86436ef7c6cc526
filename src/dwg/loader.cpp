// loadDrawing: the order of a whole load.
//
// release the previous drawing -> create the display-list file -> open the drawing -> header
// and memory checks -> allocate the tables -> LAYER and BLOCK tables -> entities section (main
// list at offset 98) -> block passes (one list per block that something refers to, until a pass
// converts nothing) -> "Optimizing" -> directory -> final file header -> SHX fonts.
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

LoadBuffers::LoadBuffers()
    : bufferA(READ_BUFFER_BYTES),
      bufferB(READ_BUFFER_BYTES),
      entryBuffer(TABLE_ENTRY_BUFFER_BYTES),
      chunk(CHUNK_HEADER_BYTES + MAX_CHUNK_LENGTH),
      buildBuffer(BUILD_BUFFER_BYTES),
      faceEdges(BUILD_BUFFER_BYTES),
      faceBuffer(BUILD_BUFFER_BYTES) {}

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
        if (s.dwg->read(header, ENTITY_HEADER_BYTES) != ENTITY_HEADER_BYTES) { damaged(); break; }  // no ENDBLK
        Entity e;
        e.header = decodeEntityHeader(header);
        const int32_t length = e.header.length;
        if (length < int32_t(ENTITY_HEADER_BYTES)) { damaged(); break; }
        const size_t dataBytes = size_t(length) - ENTITY_HEADER_BYTES;
        if (dataBytes > READ_BUFFER_BYTES) {
            // Longer than the read buffer: skipped.
            if (!s.dwg->seek(int64_t(dataBytes), platform::File::Origin::Current)) { damaged(); break; }
            if (e.header.type == ET_ENDBLK) break;
            continue;
        }
        if (s.dwg->read(s.buffers.bufferA.data(), dataBytes) != dataBytes) { damaged(); break; }
        e.begin = e.p = s.buffers.bufferA.data();
        e.end = e.begin + dataBytes;
        const bool skipped = e.header.type == ET_INSERT && e.header.layer == 0 && !insertsOnLayerZero;
        if (skipped) s.insertColour = COLOUR_BY_BLOCK;  // its attributes have no insert colour
        else if (convertEntity(s, e) == 1) empty = false;
        if (e.header.type == ET_ENDBLK) break;
    }
    return !empty;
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
                discardChunk(s);
                resetBatches(s);
                s.pendingSequence = nullptr;
                s.faceBufferOpen = false;
                s.faceCount = 0;
                s.facesPending = false;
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
    if (blockNames.size() > display_list::MAX_NAME_TABLE_BYTES || layerNames.size() > display_list::MAX_NAME_TABLE_BYTES)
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

LoadResult loadDrawing(LoaderContext& loader, LoadedDrawing& drawing, std::string_view hostPath,
                       const LoadOptions& options) {
    LoadProgress& progress = loader.progress();
    releaseDrawing(loader, drawing);
    display_list::ListHeader& header = drawing.header;

    // The display-list file, with a placeholder header.
    TempFile temp = createTempFile(loader.dos(), tempDirectories(loader.dos()), loader.tempCounter());
    if (!temp.file) return LOAD_OPEN_FAILED;
    drawing.listFile = std::move(temp.file);
    drawing.listPath = std::move(temp.path);
    const auto placeholder = display_list::encodeListHeader(header);
    const bool placeholderWritten = writeAll(drawing.listFile, placeholder.data(), placeholder.size());

    platform::File dwg = loader.dos().open(std::string(hostPath), "rb");
    if (!dwg) {
        discardListFile(loader, drawing);
        return LOAD_OPEN_FAILED;
    }

    progress.clearStatusStrip();
    progress.showStatusField(FIELD_PATH.column, FIELD_PATH.width,
                             options.shownName.empty() ? hostPath : options.shownName);
    progress.showStatusField(FIELD_STAGE.column, FIELD_STAGE.width, STAGE_ENTITIES);
    progress.showStatusField(FIELD_COUNTER.column, FIELD_COUNTER.width, COUNTER_CLEAR);
    progress.showProgressCount(0);

    LoadState& s = loader.state();
    s.startLoad();
    s.dwg = &dwg;
    s.list = &drawing.listFile;
    s.progress = &progress;
    s.writeFailed = !placeholderWritten;

    uint8_t headerBytes[DWG_HEADER_BYTES] = {};
    const bool complete = dwg.read(headerBytes, DWG_HEADER_BYTES) == DWG_HEADER_BYTES;
    s.header = decodeDwgHeader(headerBytes);
    s.version = s.header.version;
    LoadResult result = complete ? checkDwgHeader(s.header) : LOAD_NOT_DWG;
    if (result == LOAD_OK) {
        s.nameEnd = nameEndFor(s.version);
        result = checkLoadMemory(s.header, loader.dos().largestFreeBlock_bytes());
    }
    if (result != LOAD_OK) {
        discardListFile(loader, drawing);
        return result;
    }

    // Counts from the file; a negative count stands for an empty table.
    s.blockCount = std::max<int16_t>(0, s.header.blockTable.count);
    s.layerCount = std::max<int16_t>(0, s.header.layerTable.count);
    s.fontCount = std::max<int16_t>(0, s.header.styleTable.count);
    header.blockCount = s.blockCount;
    header.layerCount = s.layerCount;
    header.fontCount = s.fontCount;

    drawing.layerFlags.assign(size_t(s.layerCount), 0);
    drawing.fontTable.assign(size_t(s.fontCount), nullptr);
    drawing.blockOffsets.assign(size_t(s.blockCount), 0);
    s.layerFlags = drawing.layerFlags;
    s.blockOffsets = drawing.blockOffsets;
    s.blockState.assign(size_t(s.blockCount), BLOCK_UNUSED);
    s.blockKind.assign(size_t(s.blockCount), BLOCK_NAMED);
    s.fontUsed.assign(size_t(s.fontCount), 0);

    readLayerTable(s);
    readBlockTable(s);

    const bool tileModeOff = tileModeIsOff(dwg, s.header);
    s.pass = &entityPassRoutines();
    s.viewportCounter = 0;
    walkEntitiesSection(s);
    closeList(s);
    // Opened in paper space when only paper space has anything to draw, or when it was current
    // and has something to draw: a header that says paper space over an empty paper space
    // (written by programs that leave the variable zero) opens on the model, not on nothing.
    drawing.paperSpaceCurrent = s.paperConverted != 0 && (tileModeOff || s.modelConverted == 0);

    blockPass(s);

    progress.showStatusField(FIELD_STAGE.column, FIELD_STAGE.width, STAGE_OPTIMIZING);
    progress.showProgressCount(0);
    for (int i = 0; i < s.blockCount; ++i)
        if (s.blockState[size_t(i)] == BLOCK_UNUSED) s.blockOffsets[size_t(i)] = 0;

    if (!s.writeFailed && !writeDirectory(s, header, drawing)) result = LOAD_TOO_MANY_NAMES;

    // The final file header, read back as the drawing's; the file is then at the main list. A
    // seek writes out what the file still buffers, so its failure is a failed write too.
    if (result == LOAD_OK && !s.writeFailed) {
        const auto listHeaderBytes = display_list::encodeListHeader(header);
        uint8_t readBack[display_list::LIST_HEADER_BYTES] = {};
        const bool written = drawing.listFile.seek(0) && writeAll(drawing.listFile, listHeaderBytes.data(), listHeaderBytes.size()) &&
                             drawing.listFile.flush() && drawing.listFile.seek(0) &&
                             drawing.listFile.read(readBack, sizeof readBack) == sizeof readBack;
        if (written) display_list::decodeListHeader(readBack, header);
        else s.writeFailed = true;
    }
    if (result == LOAD_OK && s.writeFailed) result = LOAD_WRITE_FAILED;
    if (result != LOAD_OK) {
        // As any failed load: no display-list file, no tables.
        s.dwg = nullptr;
        s.list = nullptr;
        releaseDrawing(loader, drawing);
        return result;
    }
    drawing.damaged = s.damaged;
    progress.showProgressCount(1);

    // SHX fonts of the styles converted texts used.
    if (!options.fontDirectory.empty() && loader.fontHooks.load) {
        drawing.fontHooks = loader.fontHooks;
        std::array<uint8_t, STYLE_FONT_READ_BYTES> fontName;
        for (int style = 0; style < s.fontCount; ++style) {
            if (!s.fontUsed[size_t(style)]) continue;
            readStyleFontName(s, style, fontName);
            loader.fontHooks.load(loader.fontHooks.context, fontName, style, options.fontDirectory,
                                  drawing.fontTable);
        }
        // The file position is the renderer's: back to the main list.
    }
    drawing.listFile.seek(MAIN_LIST_OFFSET);

    s.dwg = nullptr;
    s.list = nullptr;
    dwg.close();
    progress.showProgressCount(2);
    return LOAD_OK;
}

}  // namespace lum::dwg
