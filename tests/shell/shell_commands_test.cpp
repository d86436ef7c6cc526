// The command loop's passes on a real viewer run object with a fake back end: which commands
// run without a drawing, what each command leaves as follow-up code, and the settings at exit.
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display_list/list_format.h"
#include "platform/fake_backend.h"
#include "shell/dialogs/recent_files.h"
#include "platform/machine.h"
#include "program_directory.h"
#include "shell/read_command.h"

namespace lum::shell {
namespace {

namespace fs = std::filesystem;

const std::string DRAWING_3D = std::string(LUM_SHARED_DIR) + "/dwg/libredwg-r11-entities-3d.dwg";
const std::string DRAWING_2D = std::string(LUM_SHARED_DIR) + "/dwg/libredwg-r2.6-dim.dwg";

// The file a recent entry names: the name itself when absolute, else from the entry's directory
// (after its drive letter). Paths too long for the name field keep the directory apart.
fs::path entryFile(const RecentFileEntry& e) {
    std::string_view directory = e.directoryText();
    if (directory.starts_with("C:")) directory.remove_prefix(2);
    const fs::path name(e.nameText());
    return name.is_absolute() ? name : fs::path(directory) / name;
}

// A program directory of its own with the viewer's resource files, so lum.ini stays private.
class ShellRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::testDirectory("lum-shell-");
        test::makeProgramDirectory(dir);
        shell = std::make_unique<Shell>(machine);
        shell->programPath = (dir / "lum").string();
    }
    void TearDown() override {
        shell.reset();
        fs::remove_all(dir);
    }

    // Start-up with the drawing as argument and the open command's pass.
    void open(const std::string& drawing) {
        shell->start(&drawing);
        ASSERT_EQ(shell->code, CommandCode::OpenCommandLine);
        shell->runPass();
    }
    // One pass with code; returns the code left for the next pass.
    CommandCode pass(CommandCode code) {
        shell->code = code;
        shell->runPass();
        return shell->code;
    }
    void writeIni(const SettingsBlock& block) { test::writeSettingsFile(dir, block); }
    std::vector<char> iniBytes() {
        std::ifstream in(dir / "lum.ini", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir;
    platform::FakeBackend backend;
    platform::Machine machine{backend};
    std::unique_ptr<Shell> shell;
};

TEST_F(ShellRun, OpenFromCommandLineLoadsAndAsksForRedraw) {
    open(DRAWING_3D);
    ASSERT_TRUE(shell->drawingLoaded());
    EXPECT_EQ(shell->code, CommandCode::Redraw);
    EXPECT_EQ(viewFileName(shell->currentView), DRAWING_3D);
    EXPECT_EQ(shell->currentView.is3D, 1);
    EXPECT_EQ(shell->currentView.spaceFilter, render::SPACE_MODEL);
    EXPECT_EQ(shell->initialView.listFile, shell->currentView.listFile);
    EXPECT_GT(shell->currentView.scale, 0.0f);
    EXPECT_TRUE(fs::equivalent(entryFile(shell->settings.recentFiles[0]), DRAWING_3D));
    EXPECT_EQ(pass(CommandCode::Redraw), CommandCode::None) << "a redraw leaves nothing to do";
}

TEST_F(ShellRun, WithoutDrawingOnlyOpeningCommandsRun) {
    shell->start(nullptr);
    ASSERT_EQ(shell->code, CommandCode::OpenDefault);
    EXPECT_EQ(pass(CommandCode::OpenDefault), CommandCode::None) << "no lum.dwg: the hint stays";
    EXPECT_FALSE(shell->drawingLoaded());
    for (CommandCode code : {CommandCode::Pan, CommandCode::BlockTiles, CommandCode::ZoomExtents, CommandCode::Redraw,
                             CommandCode::BackgroundBlack, CommandCode::ColourInserts, CommandCode::SpacePaper,
                             CommandCode::ToggleShxText})
        EXPECT_EQ(pass(code), CommandCode::None) << code;
    EXPECT_EQ(shell->currentView.background, 15);
    EXPECT_EQ(shell->currentView.colourMode, render::ColourMode::Natural);
    EXPECT_EQ(shell->settings.shxTextOn, 1);
    EXPECT_EQ(pass(CommandCode::Exit), CommandCode::Exit);
}

TEST_F(ShellRun, DefaultDrawingOpensWithoutEnteringTheRecentList) {
    fs::copy_file(DRAWING_3D, dir / "lum.dwg");
    shell->start(nullptr);
    EXPECT_EQ(pass(CommandCode::OpenDefault), CommandCode::Demo);
    EXPECT_TRUE(shell->drawingLoaded());
    EXPECT_FALSE(shell->settings.recentFiles[0].used());
    backend.quitWhenIdle = false;  // the presentation runs to its end with nobody at the keys
    EXPECT_EQ(pass(CommandCode::Demo), CommandCode::Redraw);
}

TEST_F(ShellRun, DisplayCommandsRedrawOnlyOnAChange) {
    open(DRAWING_3D);
    using render::ColourMode;
    using render::Space;
    struct Case {
        CommandCode code;
        int (*field)(const DrawingView&);
        int value;
    };
    constexpr auto colour = [](const DrawingView& v) { return int(v.colourMode); };
    constexpr auto swap = [](const DrawingView& v) { return int(v.swapBlackWhite); };
    constexpr auto preset = [](const DrawingView& v) { return int(v.viewPreset); };
    constexpr auto space = [](const DrawingView& v) { return int(v.spaceFilter.space); };
    const Case cases[] = {
        {CommandCode::ColourPaperSpace, colour, int(ColourMode::PaperSpace)},
        {CommandCode::ColourBlocks, colour, int(ColourMode::Blocks)},
        {CommandCode::ColourNesting, colour, int(ColourMode::Nesting)},
        {CommandCode::ColourInserts, colour, int(ColourMode::Inserts)},
        {CommandCode::ColourEntities, colour, int(ColourMode::Entities)},
        {CommandCode::Natural, colour, int(ColourMode::Natural)},
        {CommandCode::NaturalSwapped, swap, 1},
        {CommandCode::Natural, swap, 0},
        {CommandCode::ViewPreset5, preset, 5},
        {CommandCode::ViewPreset4, preset, 4},
        {CommandCode::ViewPreset3, preset, 3},
        {CommandCode::ViewPreset2, preset, 2},
        {CommandCode::ViewPlan, preset, 1},
        {CommandCode::ViewFree, preset, 0},
        {CommandCode::SpacePaper, space, int(Space::Paper)},
        {CommandCode::SpaceAll, space, int(Space::Both)},
        {CommandCode::SpaceModel, space, int(Space::Model)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pass(c.code), CommandCode::Redraw) << c.code;
        EXPECT_EQ(c.field(shell->currentView), c.value) << c.code;
        EXPECT_EQ(pass(c.code), CommandCode::None) << c.code << " again changes nothing";
    }
    for (auto [code, colour] : {std::pair{CommandCode::BackgroundBlack, 0},
                                {CommandCode::BackgroundLightGrey, 8},
                                {CommandCode::BackgroundDarkGrey, 15}}) {
        EXPECT_EQ(pass(code), CommandCode::Redraw) << code;
        EXPECT_EQ(shell->currentView.background, colour);
        EXPECT_EQ(pass(code), CommandCode::None) << code << " again changes nothing";
    }
}

TEST_F(ShellRun, UnnamedBlocksSwitchRedrawsOnlyInBlockColourModes) {
    open(DRAWING_3D);
    EXPECT_EQ(pass(CommandCode::ToggleUnnamed), CommandCode::None) << "natural colours";
    EXPECT_EQ(shell->currentView.unnamedBlocksOff, 1);
    const std::pair<CommandCode, CommandCode> cases[] = {
        {CommandCode::ColourInserts, CommandCode::Redraw},  {CommandCode::ColourNesting, CommandCode::Redraw},
        {CommandCode::ColourBlocks, CommandCode::Redraw},   {CommandCode::ColourEntities, CommandCode::None},
        {CommandCode::ColourPaperSpace, CommandCode::None},
    };
    for (auto [mode, after] : cases) {
        pass(mode);
        const uint8_t before = shell->currentView.unnamedBlocksOff;
        EXPECT_EQ(pass(CommandCode::ToggleUnnamed), after) << mode;
        EXPECT_NE(shell->currentView.unnamedBlocksOff, before) << "the switch turns in every mode";
    }
}

TEST_F(ShellRun, PresetsDoNothingOnAFlatDrawing) {
    open(DRAWING_2D);
    ASSERT_TRUE(shell->drawingLoaded());
    ASSERT_EQ(shell->currentView.is3D, 0);
    for (CommandCode code :
         {CommandCode::ViewPlan, CommandCode::ViewPreset2, CommandCode::ViewPreset5, CommandCode::ViewFree})
        EXPECT_EQ(pass(code), CommandCode::None) << code;
    EXPECT_EQ(shell->currentView.viewPreset, 0);
}

TEST_F(ShellRun, OpenCommandsUseTheChooserAndForced2DIsFlat) {
    shell->start(nullptr);
    pass(CommandCode::OpenDefault);
    shell->chooseFile = [](ui::Ui&, std::string&, std::string_view) { return false; };
    EXPECT_EQ(pass(CommandCode::Open2D), CommandCode::None) << "a cancelled choice opens nothing";
    EXPECT_FALSE(shell->drawingLoaded());

    shell->chooseFile = [](ui::Ui&, std::string& path, std::string_view pattern) {
        path = DRAWING_3D;
        return pattern == "*.DWG";
    };
    EXPECT_EQ(pass(CommandCode::Open2D), CommandCode::Redraw);
    ASSERT_TRUE(shell->drawingLoaded());
    EXPECT_EQ(shell->currentView.is3D, 0);
    EXPECT_EQ(shell->currentView.extentsMin[2], 0.0);
    EXPECT_EQ(shell->currentView.extentsMax[2], 0.0);
    EXPECT_EQ(pass(CommandCode::ViewPreset2), CommandCode::None) << "presets do nothing in forced 2D";

    EXPECT_EQ(pass(CommandCode::Open), CommandCode::Redraw);
    EXPECT_EQ(shell->currentView.is3D, 1) << "the same drawing opened normally has depth";
    EXPECT_TRUE(fs::equivalent(entryFile(shell->settings.recentFiles[0]), DRAWING_3D));
    EXPECT_FALSE(shell->settings.recentFiles[1].used());
}

// The list file's header is the drawing's own: nothing of the drawing open before (its extents
// as the viewer worked them out) is written into the next one's file.
TEST_F(ShellRun, ListHeaderOfADrawingOpenedSecondIsItsOwn) {
    auto headerBytes = [](platform::File& file) {
        std::vector<uint8_t> bytes(display_list::LIST_HEADER_BYTES);
        const int64_t position = file.tell();
        file.seek(0);
        bytes.resize(file.read(bytes.data(), bytes.size()));
        file.seek(position);
        return bytes;
    };
    dwg::NoLoadProgress progress;
    dwg::LoaderContext loader(machine.dos, progress);
    dwg::LoadedDrawing alone;
    ASSERT_EQ(dwg::loadDrawing(loader, alone, DRAWING_2D, {}), dwg::LOAD_OK);
    const std::vector<uint8_t> own = headerBytes(alone.listFile);
    dwg::closeDrawing(loader, alone);

    open(DRAWING_3D);
    ASSERT_TRUE(shell->drawingLoaded());
    ASSERT_NE(shell->currentView.extentsMax[0], 0.0);
    shell->chooseFile = [](ui::Ui&, std::string& path, std::string_view) {
        path = DRAWING_2D;
        return true;
    };
    ASSERT_EQ(pass(CommandCode::Open), CommandCode::Redraw);
    EXPECT_EQ(headerBytes(*shell->currentView.listFile), own);
}

TEST_F(ShellRun, RecentFilesShowNothingWhenEmptyAndReopenTheChoice) {
    shell->start(nullptr);
    pass(CommandCode::OpenDefault);
    struct Seen {
        int calls = 0;
        std::vector<std::string> paths;
    };
    static Seen seen;
    seen = {};
    shell->chooseRecentFile = [](ui::Ui&, std::span<const ui::RecentFilePath> entries) {
        ++seen.calls;
        seen.paths.clear();
        for (const ui::RecentFilePath& e : entries) seen.paths.push_back(e.path);
        return 0;
    };
    EXPECT_EQ(pass(CommandCode::RecentFiles), CommandCode::None);
    EXPECT_EQ(seen.calls, 0) << "an empty list shows nothing";

    open(DRAWING_3D);
    EXPECT_EQ(pass(CommandCode::RecentFiles), CommandCode::OpenRecentEntry);
    EXPECT_EQ(seen.calls, 1);
    const RecentFileEntry& entry = shell->settings.recentFiles[0];
    EXPECT_EQ(seen.paths, std::vector<std::string>{hostPathOfEntry(entry)});
    EXPECT_EQ(seen.paths[0], DRAWING_3D) << "the path as given, not the directory and the path again";
    EXPECT_EQ(pass(CommandCode::OpenRecentEntry), CommandCode::Redraw);
    EXPECT_TRUE(shell->drawingLoaded());
}

TEST_F(ShellRun, ResetViewRestoresTheViewAsLoaded) {
    open(DRAWING_3D);
    const DrawingView loaded = shell->currentView;
    pass(CommandCode::ColourEntities);
    pass(CommandCode::BackgroundBlack);
    pass(CommandCode::ViewPreset3);
    shell->currentView.scale *= 4;
    shell->drawing.layerFlags.at(0) = 0;
    EXPECT_EQ(pass(CommandCode::ResetView), CommandCode::Redraw);
    EXPECT_EQ(shell->currentView.colourMode, loaded.colourMode);
    EXPECT_EQ(shell->currentView.background, loaded.background);
    EXPECT_EQ(shell->currentView.viewPreset, 0);
    EXPECT_EQ(shell->currentView.scale, loaded.scale);
    EXPECT_EQ(shell->drawing.layerFlags.at(0) & 1, 1) << "the layer is shown again";
}

TEST_F(ShellRun, ShxSwitchTogglesTheSetting) {
    open(DRAWING_3D);
    EXPECT_EQ(pass(CommandCode::ToggleShxText), CommandCode::Redraw);
    EXPECT_EQ(shell->settings.shxTextOn, 0);
    EXPECT_FALSE(shell->renderer.shxTextOn);
    EXPECT_EQ(pass(CommandCode::ToggleShxText), CommandCode::Redraw);
    EXPECT_EQ(shell->settings.shxTextOn, 1);
}

TEST_F(ShellRun, RasterFontSwitchRedrawsOnlyWhenTheFontChanges) {
    open(DRAWING_3D);
    ASSERT_EQ(shell->fonts.rasterFontChoice, 1);
    EXPECT_EQ(pass(CommandCode::RasterFont1), CommandCode::None);
    EXPECT_EQ(pass(CommandCode::RasterFont0), CommandCode::Redraw);
    EXPECT_EQ(shell->fonts.rasterFontChoice, 0);
    shell->finish();
    const auto bytes = iniBytes();
    ASSERT_EQ(bytes.size(), 6590u);
    EXPECT_EQ(bytes[3], 0) << "the font in use is stored";
}

TEST_F(ShellRun, LoadErrorLeavesNoDrawingAndNoRecentEntry) {
    const std::string missing = (dir / "missing.dwg").string();
    open(missing);
    EXPECT_EQ(shell->code, CommandCode::None);
    EXPECT_FALSE(shell->drawingLoaded());
    EXPECT_FALSE(shell->settings.recentFiles[0].used());
}

// A file dropped on the window while the main screen waits ends the wait; it opens as the
// argument does (recent entry, title), and one that does not load leaves no drawing shown.
TEST_F(ShellRun, DroppedFileOpensAsTheArgumentDoes) {
    open(DRAWING_3D);
    ASSERT_EQ(pass(CommandCode::Redraw), CommandCode::None);
    EXPECT_EQ(backend.shownDrawing(), DRAWING_3D);
    bool dropped = false;  // at readCommand's first poll, inside its wait for input
    backend.onPoll = [&](platform::FakeBackend& b) {
        if (!std::exchange(dropped, true)) b.dropFile(DRAWING_2D);
    };
    EXPECT_EQ(readCommand(shell->ui), CommandCode::OpenDropped);
    backend.onPoll = nullptr;
    EXPECT_EQ(pass(CommandCode::OpenDropped), CommandCode::Redraw);
    ASSERT_TRUE(shell->drawingLoaded());
    EXPECT_EQ(viewFileName(shell->currentView), DRAWING_2D);
    EXPECT_EQ(shell->currentView.is3D, 0);
    EXPECT_TRUE(fs::equivalent(entryFile(shell->settings.recentFiles[0]), DRAWING_2D));
    EXPECT_TRUE(fs::equivalent(entryFile(shell->settings.recentFiles[1]), DRAWING_3D));
    EXPECT_EQ(backend.shownDrawing(), DRAWING_2D);

    backend.dropFile((dir / "lum.mnu").string());  // not a drawing
    EXPECT_EQ(readCommand(shell->ui), CommandCode::OpenDropped);
    EXPECT_EQ(pass(CommandCode::OpenDropped), CommandCode::None);
    EXPECT_FALSE(shell->drawingLoaded());
    EXPECT_EQ(backend.shownDrawing(), "");
    EXPECT_EQ(pass(CommandCode::OpenDropped), CommandCode::None) << "nothing left to open";
}

// The initial view is a copy of the drawing's own view: once that drawing is released (by a
// load that fails, or by a recent entry that cannot be reached) no copy keeps its tables.
TEST_F(ShellRun, DrawingReleasedLeavesNoCopyOfItsView) {
    const std::string start = machine.dos.currentDirectory();
    struct Case {
        const char* what;
        CommandCode code;
    };
    shell->start(&DRAWING_3D);
    // The chooser names a file beside the drawing shown that is not there.
    shell->chooseFile = [](ui::Ui&, std::string& path, std::string_view) {
        path += ".gone";
        return true;
    };
    for (const Case& c : {Case{"a missing drawing chosen", CommandCode::Open},
                          Case{"a recent entry whose directory is gone", CommandCode::OpenRecentEntry}}) {
        shell->openPath = DRAWING_3D;
        ASSERT_EQ(pass(CommandCode::OpenCommandLine), CommandCode::Redraw) << c.what;
        ASSERT_NE(shell->initialView.listFile, nullptr) << c.what;
        rememberRecentFile(shell->settings, makeRecentFileEntry((dir / "gone").string(), "plan.dwg"));
        shell->recentIndex = 0;
        EXPECT_EQ(pass(c.code), CommandCode::None) << c.what;
        EXPECT_FALSE(shell->drawingLoaded()) << c.what;
        const DrawingView& kept = shell->initialView;
        EXPECT_EQ(kept.listFile, nullptr) << c.what;
        EXPECT_EQ(kept.layerFlags, nullptr) << c.what;
        EXPECT_EQ(kept.blockOffsets, nullptr) << c.what;
        EXPECT_EQ(kept.fontTable, nullptr) << c.what;
        machine.dos.changeDirectory(start);
    }
}

// A run that opens no drawing keeps the stored colours; one that opens a drawing stores the
// view's.
TEST_F(ShellRun, ExitKeepsStoredColoursUnlessADrawingWasOpened) {
    SettingsBlock stored;
    stored.backgroundColour = 8;
    stored.swapBlackWhite = 1;
    writeIni(stored);

    shell->start(nullptr);
    pass(CommandCode::OpenDefault);
    shell->finish();
    auto bytes = iniBytes();
    ASSERT_EQ(bytes.size(), 6590u);
    EXPECT_EQ(bytes[0], 8);
    EXPECT_EQ(bytes[2], 1);

    shell = std::make_unique<Shell>(machine);
    shell->programPath = (dir / "lum").string();
    open(DRAWING_3D);
    EXPECT_EQ(shell->currentView.background, 8) << "the view takes the stored colours";
    pass(CommandCode::BackgroundBlack);
    pass(CommandCode::Natural);
    shell->finish();
    bytes = iniBytes();
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[2], 0);
}

// Host paths may be longer than the 64 characters DOS paths had; the view keeps them whole.
TEST_F(ShellRun, DrawingWithALongPathOpensAndIsRememberedWhole) {
    fs::path deep = dir;
    for (int i = 0; i < 4; ++i) deep /= "a-rather-long-directory-name";
    fs::create_directories(deep);
    const std::string path = (deep / "drawing.dwg").string();
    ASSERT_GT(path.size(), 64u);
    fs::copy_file(DRAWING_3D, path);

    open(path);
    ASSERT_TRUE(shell->drawingLoaded());
    EXPECT_EQ(viewFileName(shell->currentView), path) << "the view keeps the whole path";
    const RecentFileEntry& entry = shell->settings.recentFiles[0];
    EXPECT_EQ(entry.nameText(), "drawing.dwg");
    EXPECT_EQ(entry.directoryText(), "C:" + deep.string());

    // Reopening the entry goes to its directory and opens it by name.
    shell->recentIndex = 0;
    EXPECT_EQ(pass(CommandCode::OpenRecentEntry), CommandCode::Redraw);
    EXPECT_TRUE(shell->drawingLoaded());
    EXPECT_EQ(machine.dos.currentDirectory(), deep.string());
    EXPECT_FALSE(shell->settings.recentFiles[1].used()) << "the same entry moved to the top";
}

// A path of 200 characters whose file name alone is longer than 64 characters opens where it
// is: the current directory stays as it was, while the drawing loads too (the font hook sees it).
TEST_F(ShellRun, DrawingAtA200CharacterPathOpensWithoutChangingDirectory) {
    const fs::path deep = dir / "d";
    fs::create_directories(deep);
    const std::string prefix = (deep / "").string();
    const std::string path = prefix + std::string(200 - prefix.size() - 4, 'n') + ".dwg";
    ASSERT_EQ(path.size(), 200u);
    ASSERT_GT(fs::path(path).filename().string().size(), 64u);
    fs::copy_file(DRAWING_3D, path);

    struct Probe {
        platform::Dos* dos;
        std::vector<std::string> directories;
    } probe{&machine.dos, {}};
    shell->loader.fontHooks.context = &probe;
    shell->loader.fontHooks.load = [](void* context, std::span<const uint8_t>, int, std::string_view,
                                      std::span<dwg::ShxFont*>) {
        Probe& p = *static_cast<Probe*>(context);
        p.directories.push_back(p.dos->currentDirectory());
    };
    shell->loader.fontHooks.release = nullptr;
    const std::string start = machine.dos.currentDirectory();

    open(path);
    ASSERT_TRUE(shell->drawingLoaded());
    EXPECT_EQ(shell->code, CommandCode::Redraw);
    EXPECT_EQ(viewFileName(shell->currentView), path) << "the view keeps the whole path";
    EXPECT_GT(shell->currentView.scale, 0.0f);
    ASSERT_FALSE(probe.directories.empty()) << "the drawing's text asks for its font";
    for (const std::string& d : probe.directories) EXPECT_EQ(d, start);
    EXPECT_EQ(machine.dos.currentDirectory(), start);
}


// A recent entry whose directory is gone fails as a missing drawing does: a drawing of the same
// name in the current directory is not opened, the drawing shown before is closed as after any
// failed load, and the list stays as it was.
TEST_F(ShellRun, RecentEntryWhoseDirectoryIsGoneOpensNothing) {
    const std::string start = machine.dos.currentDirectory();
    ASSERT_TRUE(machine.dos.changeDirectory(dir.string()));
    fs::copy_file(DRAWING_2D, dir / "plan.dwg");
    open(DRAWING_3D);
    ASSERT_TRUE(shell->drawingLoaded());
    rememberRecentFile(shell->settings, makeRecentFileEntry((dir / "gone").string(), "plan.dwg"));
    const auto listBefore = encodeSettings(shell->settings);

    shell->recentIndex = 0;
    EXPECT_EQ(pass(CommandCode::OpenRecentEntry), CommandCode::None);
    EXPECT_FALSE(shell->drawingLoaded()) << "plan.dwg of the current directory is another drawing";
    EXPECT_EQ(encodeSettings(shell->settings), listBefore);
    EXPECT_EQ(machine.dos.currentDirectory(), dir.string());
    machine.dos.changeDirectory(start);
}

// A resource file found missing while the viewer runs ends it with status 1, and lum.ini is
// written first: the drawing opened in this run stays in the recent list, and the raster face
// recorded is the one still in use, so the next start finds its font.
TEST_F(ShellRun, ResourceMissingAtRunTimeWritesTheSettingsFirst) {
    const std::pair<CommandCode, const char*> cases[] = {
        {CommandCode::Help, "lum.hlp"},
        {CommandCode::RasterFont0, "lum.rf"},
    };
    for (auto [command, file] : cases) {
        SCOPED_TRACE(file);
        shell = std::make_unique<Shell>(machine);
        shell->programPath = (dir / "lum").string();
        fs::remove(dir / file);
        open(DRAWING_3D);
        fs::remove(dir / "lum.ini");
        try {
            pass(command);
            ADD_FAILURE() << "the run goes on";
        } catch (const platform::FatalExit& fatal) {
            EXPECT_EQ(fatal.status, 1);
            EXPECT_EQ(fatal.message, "File " + (dir / file).string() + " not found");
        }
        const auto bytes = iniBytes();
        ASSERT_EQ(bytes.size(), 6590u);
        const SettingsBlock written = decodeSettings(std::string_view(bytes.data(), bytes.size()));
        EXPECT_TRUE(fs::equivalent(entryFile(written.recentFiles[0]), DRAWING_3D));
        EXPECT_EQ(written.rasterFontChoice, 1);
    }
}

// The font-directory command edits the stored directory: a directory holding txt.shx is stored
// with its separator, an empty field switches SHX fonts off. It runs without a drawing.
TEST_F(ShellRun, FontDirectoryCommandStoresTheEnteredDirectory) {
    const fs::path fonts = dir / "shx";
    fs::create_directories(fonts);
    fs::copy_file(fs::path(LUM_BIN_DIR) / "fonts" / "txt.shx", fonts / "txt.shx");
    constexpr uint16_t BACKSPACE = 0x0E08, ENTER = 0x1C0D;
    // Typed relative to the current directory: the edit line holds 63 characters.
    const std::pair<std::string, std::string> cases[] = {
        {"shx", "shx/"},
        {"", ""},
    };
    const std::string start = machine.dos.currentDirectory();
    ASSERT_TRUE(machine.dos.changeDirectory(dir.string()));
    shell->start(nullptr);
    pass(CommandCode::OpenDefault);
    for (const auto& [typed, stored] : cases) {
        for (int i = 0; i < 64; ++i) backend.pushKey(BACKSPACE);
        for (char c : typed) backend.pushKey(uint16_t(uint8_t(c)));
        backend.pushKey(ENTER);
        EXPECT_EQ(pass(CommandCode::FontDirectory), CommandCode::None);
        EXPECT_EQ(shell->settings.fontDirectoryText(), stored) << typed;
        EXPECT_EQ(backend.keysQueued(), 0u);
    }
    machine.dos.changeDirectory(start);
}

}  // namespace
}  // namespace lum::shell
