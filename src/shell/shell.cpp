#include "shell/shell.h"

#include <algorithm>

#include "dwg/shx_font.h"
#include "render/text.h"
#include "screen/driver.h"
#include "screen/input.h"
#include "shell/shortcut_keys.h"
#include "ui/menu.h"
#include "ui/status_line.h"

namespace lum::shell {
namespace {

// The codes that run while no drawing is loaded: opening, help, about, recent files, font
// directory (and exit, which the loop handles itself).
bool runsWithoutDrawing(CommandCode code) {
    switch (code) {
        case CMD_OPEN: case CMD_OPEN_2D: case CMD_OPEN_COMMAND_LINE: case CMD_HELP: case CMD_ABOUT:
        case CMD_OPEN_DEFAULT: case CMD_OPEN_RECENT_ENTRY: case CMD_RECENT_FILES: case CMD_FONT_DIRECTORY:
            return true;
        default:
            return false;
    }
}

// The follow-up codes a command may leave; any other becomes 0.
bool keepsCode(CommandCode code) {
    return code == CMD_REDRAW || code == CMD_EXIT || code == CMD_DEMO || code == CMD_OPEN_RECENT_ENTRY;
}

using CommandRoutine = void (Shell::*)();

constexpr std::array<CommandRoutine, 256> makeCommandTable() {
    std::array<CommandRoutine, 256> t{};
    for (auto& routine : t) routine = &Shell::cmdNothing;
    t[CMD_TOGGLE_SHX_TEXT] = &Shell::cmdToggleShxText;
    for (CommandCode c = CMD_COLOUR_PAPERSPACE; c <= CMD_COLOUR_ENTITIES; ++c) t[c] = &Shell::cmdColourMode;
    t[CMD_RASTER_FONT_0] = &Shell::cmdRasterFont;
    t[CMD_RASTER_FONT_1] = &Shell::cmdRasterFont;
    t[CMD_VIEW_FREE] = &Shell::cmdViewFree;
    for (CommandCode c = CMD_VIEW_PRESET_5; c <= CMD_VIEW_PLAN; ++c) t[c] = &Shell::cmdViewPreset;
    t[CMD_DEMO] = &Shell::cmdDemo;
    t[CMD_OPEN_DEFAULT] = &Shell::cmdOpen;
    t[CMD_OPEN_COMMAND_LINE] = &Shell::cmdOpen;
    t[CMD_OPEN_RECENT_ENTRY] = &Shell::cmdOpen;
    t[CMD_RECENT_FILES] = &Shell::cmdRecentFiles;
    t[CMD_OPEN] = &Shell::cmdOpen;
    t[CMD_OPEN_2D] = &Shell::cmdOpen;
    t[CMD_BACKGROUND_DARK_GREY] = &Shell::cmdBackground;
    t[CMD_BACKGROUND_LIGHT_GREY] = &Shell::cmdBackground;
    t[CMD_BACKGROUND_BLACK] = &Shell::cmdBackground;
    t[CMD_NATURAL_SWAPPED] = &Shell::cmdNatural;
    t[CMD_NATURAL] = &Shell::cmdNatural;
    t[CMD_TOGGLE_UNNAMED] = &Shell::cmdToggleUnnamed;
    t[CMD_SPACE_ALL] = &Shell::cmdSpace;
    t[CMD_SPACE_MODEL] = &Shell::cmdSpace;
    t[CMD_SPACE_PAPER] = &Shell::cmdSpace;
    t[CMD_RESET_VIEW] = &Shell::cmdResetView;
    t[CMD_ZOOM_EXTENTS] = &Shell::cmdZoomExtents;
    t[CMD_REDRAW] = &Shell::cmdRedraw;
    t[CMD_EXIT] = &Shell::cmdExit;
    return t;
}

constexpr std::array<CommandRoutine, 256> COMMAND_TABLE = makeCommandTable();

}  // namespace

bool shortcutFromInput(screen::InputState& input, uint16_t& code) {
    PendingKey key{input.keyScan, input.keyAscii};
    CommandCode found = CMD_NONE;
    if (!mapShortcutKey(key, input.shiftFlags, found)) return false;
    input.keyScan = key.scan;
    input.keyAscii = key.ascii;
    code = found;
    return true;
}

Shell::Shell(platform::Machine& machine_)
    : machine(machine_),
      screen(machine_),
      ui(screen),
      sink(screen),
      renderer(sink, &machine_.dos),
      progress(screen),
      loader(machine_.dos, progress),
      areas{FULL_SCREEN_AREA, screen.clipRect} {
    loader.fontHooks = dwg::shxFontHooks(machine.dos);
}

Shell::~Shell() { dwg::closeDrawing(loader, drawing, currentView); }

std::string Shell::settingsPath() {
    ui::setDataFileName(dataFilePath, "lum.ini");
    return dataFilePath;
}

void Shell::start(const std::string* drawingArg) {
    platform::Dos& dos = machine.dos;
    if (programPath.empty()) programPath = dos.programPath();
    dataFilePath = programPath;
    settingsMissing = readSettings(dos, settingsPath(), settings, dwg::defaultFontDirectory(programPath));

    if (screen::mouseReset(screen) == 0) throw platform::FatalExit{1, "mouse not found"};
    // Any byte but 0 in the file chooses the second face.
    ui::loadRasterFont(fonts, screen, &dataFilePath, settings.rasterFontChoice != 0 ? 1 : 0);
    ui::setDataFileName(dataFilePath, ui::MENU_FILE_NAME);
    ui::loadMenuFile(ui, dos, dataFilePath);
    ui::loadVectorFont(fonts, dos, dataFilePath);
    screen::initGraphics(screen);
    graphicsStarted = true;
    render::installTextHandler(renderer);
    renderer.shxTextOn = settings.shxTextOn != 0;
    render::setColourScheme(renderer, 0, 15);

    currentView = DrawingView{};
    currentView.background = 15;
    drawScreenFrame();
    // The font-directory prompt of a first run comes with the dialogs; until then the default
    // directory (fonts beside the program) stands.
    showHint();

    if (drawingArg) {
        openPath = *drawingArg;
        code = CMD_OPEN_COMMAND_LINE;
    } else {
        code = CMD_OPEN_DEFAULT;
        ui::setDataFileName(dataFilePath, "lum.dwg");
        openPath = dataFilePath;
    }
}

void Shell::showHint() { ui::showStatusField(screen, ui::HINT_FIELD, OPEN_HINT); }

void Shell::execute() {
    (this->*COMMAND_TABLE[code & 0xFF])();
}

void Shell::commandLoop() {
    for (;;) {
        if (code == CMD_NONE) {
            ui::showBusyState(ui, ui::READY);
            code = ui::readCommand(ui, &shortcutFromInput);
        }
        runPass();
        if (code == CMD_EXIT) break;
    }
}

void Shell::runPass() {
    screen::waitButtonsReleased(screen);
    ui::showBusyState(ui, ui::BUSY);
    // A skipped command leaves nothing behind: a follow-up such as 248 kept while no drawing is
    // loaded would be skipped again on every pass without ever waiting for the user.
    if (drawingLoaded() || runsWithoutDrawing(code)) execute();
    else if (code != CMD_EXIT) code = CMD_NONE;
    if (!keepsCode(code)) code = CMD_NONE;
}

void Shell::finish() {
    // Retrace waits may report the quit again while the screen is put back: ignore it here.
    auto quietly = [](auto&& step) {
        try {
            step();
        } catch (const platform::QuitRequest&) {
        }
    };
    dwg::closeDrawing(loader, drawing, currentView);
    const uint8_t fontInUse = ui::loadRasterFont(fonts, screen, nullptr, 0);
    if (graphicsStarted) {
        quietly([&] { ui::releaseFonts(fonts, screen); });
        quietly([&] { screen::restoreTextMode(screen); });
    }
    // The view holds the settings' colours only once a drawing was opened in this run; before
    // that it has the start-up values, which must not overwrite the user's choice.
    if (drawingOpenedThisRun) {
        settings.backgroundColour = currentView.background;
        settings.swapBlackWhite = currentView.swapBlackWhite;
    }
    if (fontInUse != ui::RASTER_FONT_NONE) settings.rasterFontChoice = fontInUse;
    writeSettings(machine.dos, settingsPath(), settings);
    render::shutdownRenderer(renderer);
    if (!startDirectory.empty()) machine.dos.changeDirectory(startDirectory);
}

}  // namespace lum::shell
