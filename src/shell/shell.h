// The viewer's run object: the single instances of one run (screen and input, menus, fonts,
// renderer, loader, the loaded drawing, settings, the views and screen areas) and the command
// loop that drives them. Built by runViewer after the argument check; nothing here is global.
//
// The loop holds one command code. Code 0 asks readCommand for the next one; the command table
// (one routine per code) executes it; a routine may leave 248 (redraw), 88, 110 or 255 as the
// follow-up, any other value becomes 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dwg/loader.h"
#include "platform/machine.h"
#include "render/renderer.h"
#include "render/screen_sink.h"
#include "screen/screen.h"
#include "shell/command_codes.h"
#include "shell/drawing_view.h"
#include "shell/navigation.h"
#include "shell/screen_areas.h"
#include "shell/settings.h"
#include "ui/font_files.h"
#include "ui/load_progress_display.h"
#include "ui/ui.h"

namespace lum::shell {

// The start-up hint, shown in field (5, 70) while no drawing is open.
inline constexpr std::string_view OPEN_HINT = "    ***  Open AutoCAD r.12  DWG file using FILE menu option  ***";

class Shell;

// The file chooser of the open commands: fills openPath with the chosen drawing and returns
// true, or returns false when the user cancels.
using FileChooser = bool (*)(Shell& shell, std::string& openPath, std::string_view pattern);

// The list box of the recent-file command: rows of width characters, shown at text cell (col,
// row) with visibleRows lines; returns the chosen row, or a negative value when cancelled.
using ListBox = int (*)(Shell& shell, std::string_view rows, int count, int col, int row, int width, int visibleRows);

class Shell {
public:
    explicit Shell(platform::Machine& machine);
    // Releases a drawing still loaded (a run ended by a fatal error leaves no display-list file).
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Start-up after the argument check, up to the first command (step 4 to 11): drawingArg is
    // the one command-line argument, or null.
    void start(const std::string* drawingArg);
    void commandLoop();
    // The exit sequence: drawing released, text mode, settings written, directory and
    // floating-point state restored. Safe to call after a partial start.
    void finish();

    // One pass of the loop after the code was read: the command runs (when it may without a
    // drawing or a drawing is loaded) and its follow-up code is kept or reset to 0.
    void runPass();
    void execute();

    bool drawingLoaded() const { return currentView.listFile != nullptr; }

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
    bool settingsMissing = false;
    DrawingView currentView;
    DrawingView initialView;
    AreaState areas;

    std::string programPath;   // where the data files are found (the program file by default)
    std::string dataFilePath;  // the program's own path; its file part names each data file
    std::string openPath;      // the drawing to open next, whole (it may exceed 64 characters)
    std::string startDirectory;
    CommandCode code = CMD_NONE;
    int recentIndex = -1;
    bool drawingOpenedThisRun = false;
    FileChooser chooseFile = nullptr;  // null: no chooser yet, every choice is cancelled
    ListBox listBox = nullptr;         // null: no list box yet, every choice is cancelled
    bool graphicsStarted = false;
    PresentationState presentationState;

    // Command routines (command_table.cpp, view_commands.cpp, navigation_commands.cpp,
    // open_drawing.cpp).
    void openDrawing();
    void redrawScreen();
    void drawScreenFrame();
    void showHint();

    void cmdNothing() {}
    void cmdToggleShxText();
    void cmdColourMode();
    void cmdRasterFont();
    void cmdViewFree();
    void cmdViewPreset();
    void cmdDemo();
    void cmdZoomWindow();
    void cmdZoomAtCursor();
    void cmdPan();
    void cmdDynamicView();
    void cmdBackground();
    void cmdNatural();
    void cmdToggleUnnamed();
    void cmdSpace();
    void cmdResetView();
    void cmdZoomExtents();
    void cmdRedraw() {
        redrawScreen();
        code = CMD_NONE;
    }
    void cmdOpen() { openDrawing(); }
    void cmdRecentFiles();
    void cmdExit() {}

private:
    std::string settingsPath();
    void zoomToExtentsInNormalArea();
    Navigation navigation();
};

// The shortcut test readCommand calls: mapShortcutKey on the key and shift state of input.
bool shortcutFromInput(screen::InputState& input, uint16_t& code);

}  // namespace lum::shell
