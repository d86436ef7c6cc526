// The viewer's run object: the single instances of one run (screen and input, menus, fonts,
// renderer, loader, the loaded drawing, settings, the views and screen areas) and the command
// loop that drives them. Built by runViewer after the argument check; nothing here is global.
//
// The loop holds one command code. None asks readCommand for the next one; the command table
// (shell/command_table.cpp) executes it; a routine may leave a command the table marks as a
// follow-up (redraw, open the recent entry, demo, exit) for the next pass, any other becomes None.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dwg/loader.h"
#include "platform/machine.h"
#include "render/renderer.h"
#include "render/screen_sink.h"
#include "screen/screen.h"
#include "shell/command_codes.h"
#include "shell/drawing_view.h"
#include "shell/navigation/navigation.h"
#include "shell/screen_areas.h"
#include "shell/settings.h"
#include "ui/file_chooser.h"
#include "ui/font_files.h"
#include "ui/list_box.h"
#include "ui/load_progress_display.h"
#include "ui/recent_file_list.h"
#include "ui/ui.h"

namespace lum::shell {

// The start-up hint, shown in field (5, 70) while no drawing is open.
inline constexpr std::string_view OPEN_HINT = "    ***  Open AutoCAD r.12  DWG file using FILE menu option  ***";

class Shell;

// How an open command finds the drawing it opens.
enum class OpenWay : uint8_t {
    Chosen,       // from the file chooser
    Chosen2D,     // from the file chooser, flattened (extents without depth)
    CommandLine,  // the program's argument
    Dropped,      // a file dropped on the window
    Default,      // lum.dwg beside the program, without a recent-file entry; the demo follows
    RecentEntry,  // the recent-file entry recentIndex
};

// The dialogs through which the open commands find a drawing: the file chooser (fills path
// with the chosen drawing and returns true, or returns false when the user cancels) and the
// recent-file list (the chosen entry's position, or a negative value). Tests put their own in.
using FileChooser = bool (*)(ui::Ui& ui, std::string& path, std::string_view pattern);
using RecentFileChooser = int (*)(ui::Ui& ui, std::span<const ui::RecentFilePath> entries);
// The list box of the block, layer and MView lists (rows of width characters at text cell (col,
// row), visibleRows lines; the chosen row or a negative value). Tests put their own in.
using ListBox = int (*)(ui::Ui& ui, std::string_view rows, int count, int col, int row, int width, int visibleRows);

class Shell {
public:
    explicit Shell(platform::Machine& machine);
    // Releases a drawing still loaded (a run ended by a fatal error leaves no display-list file).
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Start-up after the argument check, up to the first command: settings, mouse, fonts, menu
    // file, graphics, the frame and the open command; drawingArg is the one command-line
    // argument, or null.
    void start(const std::string* drawingArg);
    void commandLoop();
    // The exit sequence: drawing released, text mode, settings written, directory and
    // floating-point state restored. Safe to call after a partial start.
    void finish();

    // One pass of the loop after the code was read: the command runs (when it may without a
    // drawing or a drawing is loaded) and its follow-up code is kept or reset to 0.
    void runPass();

    bool drawingLoaded() const { return currentView.listFile != nullptr; }
    // Closes the drawing and leaves the view without one.
    void closeDrawing();
    // The views after the drawing was loaded (loaded true) or released: the current view takes
    // its tables and, when loaded, its list header; the initial view, a copy of the drawing
    // before whose tables are gone, is cleared until the open takes it again.
    void attachDrawing(bool loaded);

    platform::Machine& machine;
    screen::Screen screen;
    ui::Ui ui;
    ui::FontFiles fonts;
    render::ScreenSink sink;
    render::Renderer renderer;
    ui::LoadProgressDisplay progress;
    dwg::LoaderContext loader;
    dwg::LoadedDrawing drawing;

    SettingsBlock settings;
    StoredSettings storedSettings;  // what the start found in lum.ini
    DrawingView currentView;
    DrawingView initialView;
    AreaState areas;

    std::string programPath;   // the program file (the running one by default): its files are found from it
    std::string dataFilePath;  // in the resource directory; its file part names each data file
    std::string openPath;      // the drawing to open next, whole (it may exceed 64 characters)
    std::string startDirectory;
    CommandCode code = CommandCode::None;
    int recentIndex = -1;
    bool drawingOpenedThisRun = false;
    FileChooser chooseFile = &ui::chooseFile;
    RecentFileChooser chooseRecentFile = &ui::chooseRecentFile;
    ListBox listBox = &ui::listBox;     // the block, layer and MView lists
    bool damagedNoticePending = false;  // the drawing just loaded is damaged: the next redraw says so
    bool graphicsStarted = false;
    PresentationState presentationState;

    // Command routines, as the command table calls them: the screen (redraw_screen.cpp), opening
    // (open_drawing.cpp), the view's display fields (view_commands.cpp), the navigation commands
    // (navigation/navigation_commands.cpp) and the dialogs (dialogs/dialog_commands.cpp).
    void openDrawing(OpenWay way);
    void cmdOpenDropped();
    void redrawScreen();
    void drawScreenFrame();
    void showHint();

    void cmdNothing() {}
    void cmdToggleShxText();
    void cmdColourMode(render::ColourMode mode);
    void cmdRasterFont(uint8_t choice);
    void cmdViewFree();
    void cmdViewPreset(uint8_t preset);
    void cmdDemo();
    void cmdZoomWindow();
    void cmdZoomAtCursor();
    void cmdPan();
    void cmdDynamicView();
    void cmdBackground(int16_t colour);
    void cmdNatural(uint8_t swap);
    void cmdToggleUnnamed();
    void cmdSpace(render::SpaceFilter filter);
    void cmdResetView();
    void cmdZoomExtents();
    void cmdRedraw() {
        redrawScreen();
        code = CommandCode::None;
    }
    void cmdRecentFiles();
    void cmdFontDirectory();
    void cmdAbout();
    void cmdHelp();

    // Writes lum.ini with the colours of the view (once a drawing was opened) and the raster
    // face in use, unless the file could not be read at start or already holds them; a failure
    // is reported on standard error.
    void saveSettings();
    // Ends the run on a resource file missing while it runs: the settings are written first, so
    // the run's recent files and choices are kept.
    [[noreturn]] void endRun(const platform::FatalExit& fatal);
    // The commands that look into the drawing (inspection/inspection_commands.cpp).
    void cmdBlockTiles();
    void cmdChooseBlock(render::ColourMode mode);
    void cmdShowLayer();
    void cmdChooseMView();
    void cmdInfoByPick();
    void cmdSpeedTest();
    void cmdMarkerView();

    // The run's instances the navigation loops work with (navigation/navigation_commands.cpp).
    Navigation navigation();

private:
    std::string settingsPath();
    void zoomToExtentsInNormalArea();
};

}  // namespace lum::shell
