// Opening a drawing (the open commands, each with its OpenWay): the view reset, the load, and on success the
// extents, zoom to extents, the initial view copy and the recent-file entry.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "screen/input.h"
#include "shell/dialogs/recent_files.h"
#include "shell/shell.h"
#include "shell/view_copies.h"
#include "ui/menu.h"
#include "ui/status_line.h"

namespace lum::shell {
namespace {


// The extents pass at open calls this once per chunk, and no frame is shown while it runs: only
// the last value is drawn, once the pass is over (each value overwrote the whole field).
struct ExtentsCounter {
    bool counted = false;
    int16_t last = 0;
};

void noteExtentsCounter(void* context, int16_t counter) {
    auto& shown = *static_cast<ExtentsCounter*>(context);
    shown.counted = true;
    shown.last = counter;
}

// The loader opens the whole host path and the view keeps it (the status line shows its tail).
// While it loads, a path longer than the progress line's 64 characters is shown by its file name.
constexpr size_t LOADING_PATH_CHARS = 64;

dwg::LoadResult loadPath(Shell& shell, const std::string& path) {
    const std::string fontDirectory(shell.settings.fontDirectoryText());
    std::string_view shownName;
    if (path.size() > LOADING_PATH_CHARS) shownName = std::string_view(path).substr(path.rfind('/') + 1);
    const dwg::LoadResult result = dwg::loadDrawing(shell.loader, shell.drawing, path, {fontDirectory, shownName});
    shell.attachDrawing(result == dwg::LOAD_OK);
    setViewFileName(shell.currentView, path);
    shell.machine.backend.drawingShown(result == dwg::LOAD_OK ? path : std::string());
    return result;
}

// What a failed load leaves: no drawing, the result of a drawing that cannot be opened.
dwg::LoadResult closeForUnreachableEntry(Shell& shell) {
    shell.closeDrawing();
    return dwg::LOAD_OPEN_FAILED;
}

}  // namespace

void Shell::openDrawing(OpenWay way) {
    platform::Dos& dos = machine.dos;
    DrawingView& view = currentView;

    const bool chooses = way == OpenWay::Chosen || way == OpenWay::Chosen2D;
    if (chooses)
        ui::showActionText(ui, way == OpenWay::Chosen ? ui::ActionPrompt::OpenFile : ui::ActionPrompt::OpenFile2D);
    screen::waitButtonsReleased(screen);
    if (chooses) {
        if (!chooseFile(ui, openPath, "*.DWG")) {
            ui::showActionText(ui, ui::ActionPrompt::MenuBar);
            code = CommandCode::None;
            return;
        }
    }

    const RecentFileEntry* entry = nullptr;
    if (way == OpenWay::RecentEntry) {
        if (recentIndex < 0 || recentIndex >= int(RECENT_FILE_COUNT) ||
            !settings.recentFiles[size_t(recentIndex)].used()) {
            code = CommandCode::None;
            return;
        }
        entry = &settings.recentFiles[size_t(recentIndex)];
    }

    setViewFileName(view, openPath);
    view.background = settings.backgroundColour;
    view.swapBlackWhite = settings.swapBlackWhite;
    render::setColourScheme(renderer, view.swapBlackWhite, uint16_t(view.background));
    view.colourMode = render::ColourMode::Natural;
    view.spaceFilter = render::SPACE_MODEL;
    view.hiddenKinds = 0;
    view.unnamedBlocksOff = 0;
    view.is3D = 0;
    view.blockName.fill(0);
    view.viewPreset = 0;
    render::shutdownRenderer(renderer);

    bool entryReached = true;
    if (entry) {
        // The entry's directory carries the drive letter (C: for the one drive).
        std::string_view directory = entry->directoryText();
        if (directory.size() >= 2 && directory[1] == ':') directory.remove_prefix(2);
        entryReached = dos.selectDrive(uint8_t(entry->drive - 1)) && dos.changeDirectory(std::string(directory));
        openPath = std::string(entry->nameText());
        setViewFileName(view, openPath);
    }
    ui::drawMenuBar(ui);

    // An entry whose drive or directory is gone fails as a missing drawing does: a drawing of
    // the same name in the current directory is another one.
    const dwg::LoadResult result = entryReached ? loadPath(*this, openPath) : closeForUnreachableEntry(*this);
    if (result != dwg::LOAD_OK || !view.listFile) {
        drawScreenFrame();
        if (way == OpenWay::Default) showHint();
        else if (result == dwg::LOAD_NO_TEMP_FILE)
            progress.showLoadErrorText(dwg::noTempFileMessage(loader, size_t(dwg::FIELD_ERROR_TEXT.width)));
        else
            progress.showLoadError(result != dwg::LOAD_OK ? result : dwg::LOAD_OPEN_FAILED);
        code = CommandCode::None;
        return;
    }

    drawingOpenedThisRun = true;
    if (drawing.paperSpaceCurrent) view.spaceFilter = render::SPACE_PAPER;
    damagedNoticePending = drawing.damaged;
    render::initRenderer(renderer, fonts.vectorFont, view.blockCount != 0);
    ExtentsCounter counter;
    renderer.progressHook = &noteExtentsCounter;
    renderer.progressContext = &counter;
    render::redrawView(renderer, view, render::MODE_EXTENTS_COUNTER);
    renderer.progressHook = nullptr;
    renderer.progressContext = nullptr;
    if (counter.counted) ui::showProgressCount(screen, counter.last);
    if (way == OpenWay::Chosen2D) {
        view.extentsMax[2] = 0;
        view.extentsMin[2] = view.extentsMax[2];
    }
    zoomToExtentsInNormalArea();
    saveView(initialView, view);
    if (way == OpenWay::Default) {
        code = CommandCode::Demo;
    } else {
        rememberRecentFile(settings, makeRecentFileEntry(dos.currentDirectory(), openPath));
        code = CommandCode::Redraw;
    }
    ui::drawMenuBar(ui);
}

// A file dropped on the window opens as the program's argument does, with a recent-file entry.
void Shell::cmdOpenDropped() {
    std::optional<std::string> path = machine.backend.takeDroppedFile();
    if (!path) {
        code = CommandCode::None;
        return;
    }
    openPath = std::move(*path);
    openDrawing(OpenWay::Dropped);
}

// The recent-file list at text column 5, row 4, 20 lines; a choice is opened by the next pass.
void Shell::cmdRecentFiles() {
    ui::showActionText(ui, ui::ActionPrompt::RecentFiles);
    const std::vector<ui::RecentFilePath> entries = recentFilePaths(settings);
    const int chosen = entries.empty() ? -1 : chooseRecentFile(ui, entries);
    if (chosen < 0 || chosen >= int(entries.size())) {
        ui::showActionText(ui, ui::ActionPrompt::MenuBar);
        code = CommandCode::None;
        return;
    }
    recentIndex = chosen;
    code = CommandCode::OpenRecentEntry;
}

}  // namespace lum::shell
