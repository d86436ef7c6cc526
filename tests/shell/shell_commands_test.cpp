// The command loop's passes on a real viewer run object with a fake back end: which commands
// run without a drawing, what each command leaves as follow-up code, and the settings at exit.
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake_backend.h"
#include "platform/machine.h"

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
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / (std::string("lum-shell-") + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* name : {"lum.rf", "lum1.rf", "lum.vf", "lum.mnu"})
            fs::copy_file(fs::path(LUM_BIN_DIR) / name, dir / name);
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
        ASSERT_EQ(shell->code, CMD_OPEN_COMMAND_LINE);
        shell->runPass();
    }
    // One pass with code; returns the code left for the next pass.
    CommandCode pass(CommandCode code) {
        shell->code = code;
        shell->runPass();
        return shell->code;
    }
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
    EXPECT_EQ(shell->code, CMD_REDRAW);
    EXPECT_EQ(viewFileName(shell->currentView), DRAWING_3D.substr(0, 64));
    EXPECT_EQ(shell->currentView.is3D, 1);
    EXPECT_EQ(shell->currentView.spaceFilter, SPACE_MODEL);
    EXPECT_EQ(shell->initialView.listFile, shell->currentView.listFile);
    EXPECT_GT(shell->currentView.scale, 0.0f);
    EXPECT_TRUE(fs::equivalent(entryFile(shell->settings.recentFiles[0]), DRAWING_3D));
    EXPECT_EQ(pass(CMD_REDRAW), CMD_NONE) << "a redraw leaves nothing to do";
}

TEST_F(ShellRun, WithoutDrawingOnlyOpeningCommandsRun) {
    shell->start(nullptr);
    ASSERT_EQ(shell->code, CMD_OPEN_DEFAULT);
    EXPECT_EQ(pass(CMD_OPEN_DEFAULT), CMD_NONE) << "no lum.dwg: the hint stays";
    EXPECT_FALSE(shell->drawingLoaded());
    for (CommandCode code : {CMD_PAN, CMD_BLOCK_TILES, CMD_ZOOM_EXTENTS, CMD_REDRAW, CMD_BACKGROUND_BLACK,
                             CMD_COLOUR_INSERTS, CMD_SPACE_PAPER, CMD_TOGGLE_SHX_TEXT})
        EXPECT_EQ(pass(code), CMD_NONE) << code;
    EXPECT_EQ(shell->currentView.background, 15);
    EXPECT_EQ(shell->currentView.colourMode, 0);
    EXPECT_EQ(shell->settings.shxTextOn, 1);
    EXPECT_EQ(pass(CMD_EXIT), CMD_EXIT);
}

TEST_F(ShellRun, DefaultDrawingOpensWithoutEnteringTheRecentList) {
    fs::copy_file(DRAWING_3D, dir / "lum.dwg");
    shell->start(nullptr);
    EXPECT_EQ(pass(CMD_OPEN_DEFAULT), CMD_DEMO);
    EXPECT_TRUE(shell->drawingLoaded());
    EXPECT_FALSE(shell->settings.recentFiles[0].used());
    backend.quitWhenIdle = false;  // the presentation runs to its end with nobody at the keys
    EXPECT_EQ(pass(CMD_DEMO), CMD_REDRAW);
}

TEST_F(ShellRun, DisplayCommandsRedrawOnlyOnAChange) {
    open(DRAWING_3D);
    struct Case {
        CommandCode code;
        uint8_t DrawingView::*field;
        int value;
    };
    const Case cases[] = {
        {CMD_COLOUR_PAPERSPACE, &DrawingView::colourMode, 5}, {CMD_COLOUR_BLOCKS, &DrawingView::colourMode, 4},
        {CMD_COLOUR_NESTING, &DrawingView::colourMode, 3},    {CMD_COLOUR_INSERTS, &DrawingView::colourMode, 2},
        {CMD_COLOUR_ENTITIES, &DrawingView::colourMode, 1},   {CMD_NATURAL, &DrawingView::colourMode, 0},
        {CMD_NATURAL_SWAPPED, &DrawingView::swapBlackWhite, 1}, {CMD_NATURAL, &DrawingView::swapBlackWhite, 0},
        {CMD_VIEW_PRESET_5, &DrawingView::viewPreset, 5},     {CMD_VIEW_PRESET_4, &DrawingView::viewPreset, 4},
        {CMD_VIEW_PRESET_3, &DrawingView::viewPreset, 3},     {CMD_VIEW_PRESET_2, &DrawingView::viewPreset, 2},
        {CMD_VIEW_PLAN, &DrawingView::viewPreset, 1},         {CMD_VIEW_FREE, &DrawingView::viewPreset, 0},
        {CMD_SPACE_PAPER, &DrawingView::spaceFilter, 1},      {CMD_SPACE_ALL, &DrawingView::spaceFilter, 0},
        {CMD_SPACE_MODEL, &DrawingView::spaceFilter, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pass(c.code), CMD_REDRAW) << c.code;
        EXPECT_EQ(shell->currentView.*c.field, c.value) << c.code;
        EXPECT_EQ(pass(c.code), CMD_NONE) << c.code << " again changes nothing";
    }
    for (auto [code, colour] : {std::pair{CMD_BACKGROUND_BLACK, 0}, {CMD_BACKGROUND_LIGHT_GREY, 8},
                                {CMD_BACKGROUND_DARK_GREY, 15}}) {
        EXPECT_EQ(pass(code), CMD_REDRAW) << code;
        EXPECT_EQ(shell->currentView.background, colour);
        EXPECT_EQ(pass(code), CMD_NONE) << code << " again changes nothing";
    }
}

TEST_F(ShellRun, UnnamedBlocksSwitchRedrawsOnlyInBlockColourModes) {
    open(DRAWING_3D);
    EXPECT_EQ(pass(CMD_TOGGLE_UNNAMED), CMD_NONE);
    EXPECT_EQ(shell->currentView.unnamedBlocksOff, 1);
    pass(CMD_COLOUR_INSERTS);
    EXPECT_EQ(pass(CMD_TOGGLE_UNNAMED), CMD_REDRAW);
    EXPECT_EQ(shell->currentView.unnamedBlocksOff, 0);
}

TEST_F(ShellRun, PresetsDoNothingOnAFlatDrawing) {
    open(DRAWING_2D);
    ASSERT_TRUE(shell->drawingLoaded());
    ASSERT_EQ(shell->currentView.is3D, 0);
    for (CommandCode code : {CMD_VIEW_PLAN, CMD_VIEW_PRESET_2, CMD_VIEW_PRESET_5, CMD_VIEW_FREE})
        EXPECT_EQ(pass(code), CMD_NONE) << code;
    EXPECT_EQ(shell->currentView.viewPreset, 0);
}

TEST_F(ShellRun, OpenCommandsUseTheChooserAndForced2DIsFlat) {
    shell->start(nullptr);
    pass(CMD_OPEN_DEFAULT);
    EXPECT_EQ(pass(CMD_OPEN_2D), CMD_NONE) << "without a chooser the choice is cancelled";
    EXPECT_FALSE(shell->drawingLoaded());

    shell->chooseFile = [](Shell&, std::string& path, std::string_view pattern) {
        path = DRAWING_3D;
        return pattern == "*.DWG";
    };
    EXPECT_EQ(pass(CMD_OPEN_2D), CMD_REDRAW);
    ASSERT_TRUE(shell->drawingLoaded());
    EXPECT_EQ(shell->currentView.is3D, 0);
    EXPECT_EQ(shell->currentView.extentsMin[2], 0.0);
    EXPECT_EQ(shell->currentView.extentsMax[2], 0.0);
    EXPECT_EQ(pass(CMD_VIEW_PRESET_2), CMD_NONE) << "presets do nothing in forced 2D";

    EXPECT_EQ(pass(CMD_OPEN), CMD_REDRAW);
    EXPECT_EQ(shell->currentView.is3D, 1) << "the same drawing opened normally has depth";
    EXPECT_TRUE(fs::equivalent(entryFile(shell->settings.recentFiles[0]), DRAWING_3D));
    EXPECT_FALSE(shell->settings.recentFiles[1].used());
}

TEST_F(ShellRun, RecentFilesShowNothingWhenEmptyAndReopenTheChoice) {
    shell->start(nullptr);
    pass(CMD_OPEN_DEFAULT);
    struct Seen {
        int calls = 0;
        int count = 0;
        int width = 0;
        std::string rows;
    };
    static Seen seen;
    seen = {};
    shell->listBox = [](Shell&, std::string_view rows, int count, int col, int row, int width, int visible) {
        ++seen.calls;
        seen.count = count;
        seen.width = width;
        seen.rows = std::string(rows);
        return col == 5 && row == 4 && visible == 20 ? 0 : -1;
    };
    EXPECT_EQ(pass(CMD_RECENT_FILES), CMD_NONE);
    EXPECT_EQ(seen.calls, 0) << "an empty list shows nothing";

    open(DRAWING_3D);
    EXPECT_EQ(pass(CMD_RECENT_FILES), CMD_OPEN_RECENT_ENTRY);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.count, 1);
    EXPECT_NE(seen.rows.find(DRAWING_3D), std::string::npos);
    EXPECT_EQ(pass(CMD_OPEN_RECENT_ENTRY), CMD_REDRAW);
    EXPECT_TRUE(shell->drawingLoaded());
}

TEST_F(ShellRun, ResetViewRestoresTheViewAsLoaded) {
    open(DRAWING_3D);
    const DrawingView loaded = shell->currentView;
    pass(CMD_COLOUR_ENTITIES);
    pass(CMD_BACKGROUND_BLACK);
    pass(CMD_VIEW_PRESET_3);
    shell->currentView.scale *= 4;
    shell->drawing.layerFlags.at(0) = 0;
    EXPECT_EQ(pass(CMD_RESET_VIEW), CMD_REDRAW);
    EXPECT_EQ(shell->currentView.colourMode, loaded.colourMode);
    EXPECT_EQ(shell->currentView.background, loaded.background);
    EXPECT_EQ(shell->currentView.viewPreset, 0);
    EXPECT_EQ(shell->currentView.scale, loaded.scale);
    EXPECT_EQ(shell->drawing.layerFlags.at(0) & 1, 1) << "the layer is shown again";
}

TEST_F(ShellRun, ShxSwitchTogglesTheSetting) {
    open(DRAWING_3D);
    EXPECT_EQ(pass(CMD_TOGGLE_SHX_TEXT), CMD_REDRAW);
    EXPECT_EQ(shell->settings.shxTextOn, 0);
    EXPECT_FALSE(shell->renderer.shxTextOn);
    EXPECT_EQ(pass(CMD_TOGGLE_SHX_TEXT), CMD_REDRAW);
    EXPECT_EQ(shell->settings.shxTextOn, 1);
}

TEST_F(ShellRun, RasterFontSwitchRedrawsOnlyWhenTheFontChanges) {
    open(DRAWING_3D);
    ASSERT_EQ(shell->fonts.rasterFontChoice, 1);
    EXPECT_EQ(pass(CMD_RASTER_FONT_1), CMD_NONE);
    EXPECT_EQ(pass(CMD_RASTER_FONT_0), CMD_REDRAW);
    EXPECT_EQ(shell->fonts.rasterFontChoice, 0);
    shell->finish();
    const auto bytes = iniBytes();
    ASSERT_EQ(bytes.size(), 6590u);
    EXPECT_EQ(bytes[3], 0) << "the font in use is stored";
}

TEST_F(ShellRun, LoadErrorLeavesNoDrawingAndNoRecentEntry) {
    const std::string missing = (dir / "missing.dwg").string();
    open(missing);
    EXPECT_EQ(shell->code, CMD_NONE);
    EXPECT_FALSE(shell->drawingLoaded());
    EXPECT_FALSE(shell->settings.recentFiles[0].used());
}

// A run that opens no drawing keeps the stored colours; one that opens a drawing stores the
// view's.
TEST_F(ShellRun, ExitKeepsStoredColoursUnlessADrawingWasOpened) {
    SettingsBlock stored;
    stored.backgroundColour = 8;
    stored.swapBlackWhite = 1;
    const auto image = encodeSettings(stored);
    std::ofstream(dir / "lum.ini", std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());

    shell->start(nullptr);
    pass(CMD_OPEN_DEFAULT);
    shell->finish();
    auto bytes = iniBytes();
    ASSERT_EQ(bytes.size(), 6590u);
    EXPECT_EQ(bytes[0], 8);
    EXPECT_EQ(bytes[2], 1);

    shell = std::make_unique<Shell>(machine);
    shell->programPath = (dir / "lum").string();
    open(DRAWING_3D);
    EXPECT_EQ(shell->currentView.background, 8) << "the view takes the stored colours";
    pass(CMD_BACKGROUND_BLACK);
    pass(CMD_NATURAL);
    shell->finish();
    bytes = iniBytes();
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[2], 0);
}

// Host paths may be longer than the 64 characters of the view's file name.
TEST_F(ShellRun, DrawingWithALongPathOpensAndIsRememberedWhole) {
    fs::path deep = dir;
    for (int i = 0; i < 4; ++i) deep /= "a-rather-long-directory-name";
    fs::create_directories(deep);
    const std::string path = (deep / "drawing.dwg").string();
    ASSERT_GT(path.size(), 64u);
    fs::copy_file(DRAWING_3D, path);

    open(path);
    ASSERT_TRUE(shell->drawingLoaded());
    EXPECT_EQ(viewFileName(shell->currentView), path.substr(0, 64));
    const RecentFileEntry& entry = shell->settings.recentFiles[0];
    EXPECT_EQ(entry.nameText(), "drawing.dwg");
    EXPECT_EQ(entry.directoryText(), "C:" + deep.string());

    // Reopening the entry goes to its directory and opens it by name.
    shell->recentIndex = 0;
    EXPECT_EQ(pass(CMD_OPEN_RECENT_ENTRY), CMD_REDRAW);
    EXPECT_TRUE(shell->drawingLoaded());
    EXPECT_EQ(machine.dos.currentDirectory(), deep.string());
    EXPECT_FALSE(shell->settings.recentFiles[1].used()) << "the same entry moved to the top";
}

}  // namespace
}  // namespace lum::shell
