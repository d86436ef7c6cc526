// Command codes: every user-visible action of the viewer is one code 0..255, named here once.
// What each command does, its menu item and its key are its row in the command table.
#pragma once

#include <cstdint>
#include <ostream>

namespace lum::shell {

enum class CommandCode : uint8_t {
    None = 0,
    MarkerView = 72,
    FontDirectory = 73,
    ToggleShxText = 74,
    ZoomWindow = 78,
    OpenRecentEntry = 88,
    RecentFiles = 89,
    Pan = 90,
    ColourPaperSpace = 91,
    ColourBlocks = 92,
    ColourNesting = 93,
    ColourInserts = 94,
    ColourEntities = 95,
    Open2D = 96,
    RasterFont0 = 97,
    RasterFont1 = 98,
    ViewFree = 103,
    ViewPreset5 = 104,
    ViewPreset4 = 105,
    ViewPreset3 = 106,
    ViewPreset2 = 107,
    ViewPlan = 108,
    SpeedTest = 109,
    Demo = 110,
    OpenDefault = 111,
    About = 112,
    BackgroundDarkGrey = 114,
    BackgroundLightGrey = 115,
    ShowOnlyBlock = 116,
    ChooseMView = 117,
    InfoByPick = 118,
    ShowBlock = 119,
    ShowLayer = 120,
    BackgroundBlack = 126,
    NaturalSwapped = 127,
    Natural = 128,
    ToggleUnnamed = 129,
    SpaceAll = 135,
    SpaceModel = 136,
    SpacePaper = 137,
    OpenCommandLine = 230,
    OpenDropped = 231,
    ResetView = 245,
    ZoomExtents = 246,
    BlockTiles = 247,
    Redraw = 248,
    Help = 250,
    ZoomAtCursor = 252,
    Open = 253,
    DynamicView = 254,
    Exit = 255,
};

// Test messages and traces show the number.
inline std::ostream& operator<<(std::ostream& out, CommandCode code) { return out << int(code); }

}  // namespace lum::shell
