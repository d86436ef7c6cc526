#include "shell/shell.h"

#include <cstdio>

#include "dwg/shx_font.h"
#include "dwg/temp_file.h"
#include "render/text.h"
#include "screen/driver.h"
#include "screen/input.h"
#include "shell/command_table.h"
#include "shell/program_files.h"
#include "shell/read_command.h"
#include "ui/font_directory_prompt.h"
#include "ui/menu.h"
#include "ui/status_line.h"

namespace lum::shell {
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

Shell::~Shell() { closeDrawing(); }

void Shell::closeDrawing() {
    dwg::closeDrawing(loader, drawing);
    attachDrawing(false);
}

void Shell::attachDrawing(bool loaded) {
    attachLoadedDrawing(currentView, drawing, loaded);
    initialView = DrawingView{};
}

std::string Shell::settingsPath() { return settingsFilePath(machine.dos, programPath); }

void Shell::start(const std::string* drawingArg) {
    platform::Dos& dos = machine.dos;
    if (programPath.empty()) programPath = dos.programPath();
    dataFilePath = resourceDirectory(dos, programPath);
    const std::string settingsAt = settingsPath();
    storedSettings = readSettings(dos, settingsAt, settings, dwg::defaultFontDirectory(dataFilePath));
    if (storedSettings.state == StoredSettings::State::Unreadable)
        std::fprintf(stderr, "lum: cannot read settings %s: %s\n", settingsAt.c_str(), storedSettings.reason.c_str());
    dos.removeStaleReplacements(settingsAt);
    dwg::removeStaleTempFiles(dwg::tempDirectories(dos));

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
    render::setColourScheme(renderer, 0, screen::ScreenColour::DarkGrey);

    currentView = DrawingView{};
    currentView.background = screen::ScreenColour::DarkGrey;
    drawScreenFrame();
    // A first run asks where the SHX fonts are, starting from the fonts shipped beside the program.
    if (storedSettings.state == StoredSettings::State::Missing)
        settings.setFontDirectory(ui::promptFontDirectory(ui, dos, settings.fontDirectoryText()));
    showHint();

    if (drawingArg) {
        openPath = *drawingArg;
        code = CommandCode::OpenCommandLine;
    } else {
        code = CommandCode::OpenDefault;
        ui::setDataFileName(dataFilePath, "lum.dwg");
        openPath = dataFilePath;
    }
}

void Shell::showHint() { ui::showStatusField(screen, ui::HINT_FIELD, OPEN_HINT); }

void Shell::commandLoop() {
    for (;;) {
        if (code == CommandCode::None) {
            ui::showBusyState(ui, ui::READY);
            code = readCommand(ui);
        }
        runPass();
        if (code == CommandCode::Exit) break;
    }
}

void Shell::runPass() {
    screen::waitButtonsReleased(screen);
    ui::showBusyState(ui, ui::BUSY);
    // A skipped command leaves nothing behind: a follow-up such as a redraw kept while no
    // drawing is loaded would be skipped again on every pass without ever waiting for the user.
    const CommandRow* row = findCommand(code);
    if (row && (drawingLoaded() || row->needs == Needs::Nothing)) row->routine(*this);
    else
        code = CommandCode::None;
    row = findCommand(code);
    if (!row || !row->followUp) code = CommandCode::None;
}

void Shell::saveSettings() {
    // The view holds the settings' colours only once a drawing was opened in this run; before
    // that it has the start-up values, which must not overwrite the user's choice.
    if (drawingOpenedThisRun) {
        settings.backgroundColour = currentView.background;
        settings.swapBlackWhite = currentView.swapBlackWhite;
    }
    const uint8_t fontInUse = ui::loadRasterFont(fonts, screen, nullptr, 0);
    if (fontInUse != ui::RASTER_FONT_NONE) settings.rasterFontChoice = fontInUse;
    const std::string savedAt = settingsPath();
    if (!settingsNeedWriting(machine.dos, savedAt, storedSettings, settings)) return;
    if (const auto failure = writeSettings(machine.dos, savedAt, settings))
        std::fprintf(stderr, "lum: cannot save settings to %s: %s\n", savedAt.c_str(), failure->c_str());
}

void Shell::endRun(const platform::FatalExit& fatal) {
    saveSettings();
    throw fatal;
}

void Shell::finish() {
    // Retrace waits may report the quit again while the screen is put back: ignore it here.
    auto quietly = [](auto&& step) {
        try {
            step();
        } catch (const platform::QuitRequest&) {
        }
    };
    closeDrawing();
    // Written while the raster font is still loaded, so the settings keep the font in use.
    saveSettings();
    if (graphicsStarted) {
        quietly([&] { ui::releaseFonts(fonts, screen); });
        quietly([&] { screen::restoreTextMode(screen); });
    }
    render::shutdownRenderer(renderer);
    if (!startDirectory.empty()) machine.dos.changeDirectory(startDirectory);
}

}  // namespace lum::shell
