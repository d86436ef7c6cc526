// The drawing loader's entry: a DWG file at a host path into the display-list file, its header
// and the drawing's tables.
//
// One LoaderContext per run holds the fixed working buffers (allocated once) and the hooks; one
// LoadedDrawing per run owns what a view points to (layer flags, font table, block offsets,
// MView layer groups, the open display-list file) and the list file's header. loadDrawing
// releases the previous drawing first; closeDrawing releases it for good at exit.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display_list/list_header.h"
#include "dwg/drawing_tables.h"
#include "dwg/load_progress.h"
#include "dwg/load_result.h"
#include "dwg/temp_file.h"
#include "platform/file.h"

namespace lum::platform {
class Dos;
}

namespace lum::dwg {

struct ShxFont;
struct LoadState;

// SHX font loading, provided by the text engine. `load` is called once per style s, in
// increasing order, for the styles a converted TEXT used, when the font directory is not empty:
// fontName holds the 128 bytes of the style's font-name field (NUL-terminated in its first 64),
// fontTable the entries so far (entries of unused styles and of later styles are null). It sets
// fontTable[s] to a font or leaves it null. `release` frees every distinct font of a table.
struct FontHooks {
    void* context = nullptr;
    void (*load)(void* context, std::span<const uint8_t> fontName, int style, std::string_view directory,
                 std::span<ShxFont*> fontTable) = nullptr;
    void (*release)(void* context, std::span<ShxFont*> fontTable) = nullptr;
};

// What a load made. Owned by the run, kept until the next load or exit.
struct LoadedDrawing {
    display_list::ListHeader header;  // as written at the start of listFile
    std::vector<uint8_t> layerFlags;
    std::vector<ShxFont*> fontTable;
    std::vector<int32_t> blockOffsets;
    std::vector<int16_t> mviewFrozenLayers;
    platform::File listFile;
    std::string listPath;            // empty for an unnamed temporary file
    FontHooks fontHooks;             // the hooks that loaded fontTable's fonts
    bool paperSpaceCurrent = false;  // open in paper space (saved there, or only it draws)
    // The loader found the drawing damaged (cut short, a bad entity length, a jump chain that
    // does not end) and kept what it could read.
    bool damaged = false;

    // Pointers into the tables for a view (null for an empty table, all null when released).
    DrawingTables tables();
};

struct LoadOptions {
    std::string_view fontDirectory = {};  // empty: no SHX fonts
    std::string_view shownName = {};      // the name the progress shows; empty: the path
};

class LoaderContext {
public:
    LoaderContext(platform::Dos& dos, LoadProgress& progress);
    ~LoaderContext();
    LoaderContext(const LoaderContext&) = delete;
    LoaderContext& operator=(const LoaderContext&) = delete;

    platform::Dos& dos() { return dos_; }
    LoadProgress& progress() { return progress_; }
    FontHooks fontHooks;

    // Number of the next temporary file name of this run (names are unique per run).
    uint32_t& tempCounter() { return tempCounter_; }
    // Where and why the last load found no room for its display-list file (LOAD_NO_TEMP_FILE).
    const TempFileFailure& tempFileFailure() const { return tempFileFailure_; }
    void setTempFileFailure(TempFileFailure failure) { tempFileFailure_ = std::move(failure); }
    LoadState& state() { return *state_; }

private:
    platform::Dos& dos_;
    LoadProgress& progress_;
    uint32_t tempCounter_ = 0;
    TempFileFailure tempFileFailure_;
    std::unique_ptr<LoadState> state_;
};

// Loads the drawing at hostPath (any length, relative to the current directory). On success
// drawing holds the tables and the header, and its listFile is positioned at the main list.
LoadResult loadDrawing(LoaderContext& loader, LoadedDrawing& drawing, std::string_view hostPath,
                       const LoadOptions& options);

// "Cannot create the temporary file in DIR: REASON" for the loader's last TempFileFailure; the
// directory loses its front (to "...") so that the whole takes at most room characters.
std::string noTempFileMessage(const LoaderContext& loader, size_t room);

// Releases the drawing (fonts, tables; the display-list file is closed and removed).
void closeDrawing(LoaderContext& loader, LoadedDrawing& drawing);

}  // namespace lum::dwg
