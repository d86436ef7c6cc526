#include "shell/command_table.h"

#include <array>

#include "shell/shell.h"

namespace lum::shell {
namespace {

using platform::ScanCode;
using render::ColourMode;
using enum CommandCode;
using enum Needs;

// A routine of the shell with its argument fixed, as a row holds it.
template <auto Routine, auto... Argument>
void run(Shell& shell) {
    (shell.*Routine)(Argument...);
}

constexpr ShortcutKey NO_KEY{};
constexpr ShortcutKey plain(ScanCode scan) { return {scan, KeyTable::Plain}; }
constexpr ShortcutKey ctrl(ScanCode scan) { return {scan, KeyTable::Ctrl}; }
constexpr ShortcutKey alt(ScanCode scan) { return {scan, KeyTable::Alt}; }

constexpr bool KEPT = true;
constexpr bool DROPPED = false;

// code, menu item, key, needs, follow-up, routine (argument)
constexpr CommandRow COMMANDS[] = {
    {MarkerView, 79, NO_KEY, Drawing, DROPPED, run<&Shell::cmdMarkerView>},
    {FontDirectory, 89, NO_KEY, Nothing, DROPPED, run<&Shell::cmdFontDirectory>},
    {ToggleShxText, 88, NO_KEY, Drawing, DROPPED, run<&Shell::cmdToggleShxText>},
    {ZoomWindow, 78, NO_KEY, Drawing, DROPPED, run<&Shell::cmdZoomWindow>},
    {OpenRecentEntry, 0, NO_KEY, Nothing, KEPT, run<&Shell::openDrawing, OpenWay::RecentEntry>},
    {RecentFiles, 77, plain(ScanCode::F4), Nothing, DROPPED, run<&Shell::cmdRecentFiles>},
    {Pan, 76, plain(ScanCode::Space), Drawing, DROPPED, run<&Shell::cmdPan>},
    {ColourPaperSpace, 57, alt(ScanCode::P), Drawing, DROPPED, run<&Shell::cmdColourMode, ColourMode::PaperSpace>},
    {ColourBlocks, 56, plain(ScanCode::F6), Drawing, DROPPED, run<&Shell::cmdColourMode, ColourMode::Blocks>},
    {ColourNesting, 54, plain(ScanCode::F10), Drawing, DROPPED, run<&Shell::cmdColourMode, ColourMode::Nesting>},
    {ColourInserts, 53, plain(ScanCode::F9), Drawing, DROPPED, run<&Shell::cmdColourMode, ColourMode::Inserts>},
    {ColourEntities, 52, alt(ScanCode::E), Drawing, DROPPED, run<&Shell::cmdColourMode, ColourMode::Entities>},
    {Open2D, 14, plain(ScanCode::F3), Nothing, DROPPED, run<&Shell::openDrawing, OpenWay::Chosen2D>},
    {RasterFont0, 85, NO_KEY, Drawing, DROPPED, run<&Shell::cmdRasterFont, uint8_t(0)>},
    {RasterFont1, 84, NO_KEY, Drawing, DROPPED, run<&Shell::cmdRasterFont, uint8_t(1)>},
    {ViewFree, 75, ctrl(ScanCode::R), Drawing, DROPPED, run<&Shell::cmdViewFree>},
    {ViewPreset5, 74, alt(ScanCode::Y), Drawing, DROPPED, run<&Shell::cmdViewPreset, uint8_t(5)>},
    {ViewPreset4, 73, alt(ScanCode::X), Drawing, DROPPED, run<&Shell::cmdViewPreset, uint8_t(4)>},
    {ViewPreset3, 72, ctrl(ScanCode::Y), Drawing, DROPPED, run<&Shell::cmdViewPreset, uint8_t(3)>},
    {ViewPreset2, 71, ctrl(ScanCode::X), Drawing, DROPPED, run<&Shell::cmdViewPreset, uint8_t(2)>},
    {ViewPlan, 70, plain(ScanCode::X), Drawing, DROPPED, run<&Shell::cmdViewPreset, uint8_t(1)>},
    {SpeedTest, 0, NO_KEY, Drawing, DROPPED, run<&Shell::cmdSpeedTest>},
    {Demo, 0, NO_KEY, Drawing, KEPT, run<&Shell::cmdDemo>},
    {OpenDefault, 0, NO_KEY, Nothing, DROPPED, run<&Shell::openDrawing, OpenWay::Default>},
    {About, 43, plain(ScanCode::A), Nothing, DROPPED, run<&Shell::cmdAbout>},
    {BackgroundDarkGrey, 49, NO_KEY, Drawing, DROPPED,
     run<&Shell::cmdBackground, int16_t(screen::ScreenColour::DarkGrey)>},
    {BackgroundLightGrey, 48, NO_KEY, Drawing, DROPPED,
     run<&Shell::cmdBackground, int16_t(screen::ScreenColour::LightGrey)>},
    {ShowOnlyBlock, 45, plain(ScanCode::F8), Drawing, DROPPED, run<&Shell::cmdChooseBlock, ColourMode::OnlyBlock>},
    {ChooseMView, 64, plain(ScanCode::V), Drawing, DROPPED, run<&Shell::cmdChooseMView>},
    {InfoByPick, 99, plain(ScanCode::I), Drawing, DROPPED, run<&Shell::cmdInfoByPick>},
    {ShowBlock, 44, plain(ScanCode::F7), Drawing, DROPPED, run<&Shell::cmdChooseBlock, ColourMode::OneBlock>},
    {ShowLayer, 58, alt(ScanCode::L), Drawing, DROPPED, run<&Shell::cmdShowLayer>},
    {BackgroundBlack, 59, NO_KEY, Drawing, DROPPED, run<&Shell::cmdBackground, int16_t(screen::ScreenColour::Black)>},
    {NaturalSwapped, 60, NO_KEY, Drawing, DROPPED, run<&Shell::cmdNatural, uint8_t(1)>},
    {Natural, 51, plain(ScanCode::Enter), Drawing, DROPPED, run<&Shell::cmdNatural, uint8_t(0)>},
    {ToggleUnnamed, 35, plain(ScanCode::U), Drawing, DROPPED, run<&Shell::cmdToggleUnnamed>},
    {SpaceAll, 63, NO_KEY, Drawing, DROPPED, run<&Shell::cmdSpace, render::SPACE_BOTH>},
    {SpaceModel, 62, plain(ScanCode::M), Drawing, DROPPED, run<&Shell::cmdSpace, render::SPACE_MODEL>},
    {SpacePaper, 61, plain(ScanCode::P), Drawing, DROPPED, run<&Shell::cmdSpace, render::SPACE_PAPER>},
    {OpenCommandLine, 0, NO_KEY, Nothing, DROPPED, run<&Shell::openDrawing, OpenWay::CommandLine>},
    {OpenDropped, 0, NO_KEY, Nothing, DROPPED, run<&Shell::cmdOpenDropped>},
    {ResetView, 21, plain(ScanCode::R), Drawing, DROPPED, run<&Shell::cmdResetView>},
    {ZoomExtents, 92, plain(ScanCode::Z), Drawing, DROPPED, run<&Shell::cmdZoomExtents>},
    {BlockTiles, 39, plain(ScanCode::F5), Drawing, DROPPED, run<&Shell::cmdBlockTiles>},
    {Redraw, 0, NO_KEY, Drawing, KEPT, run<&Shell::cmdRedraw>},
    {Help, 41, plain(ScanCode::F1), Nothing, DROPPED, run<&Shell::cmdHelp>},
    {ZoomAtCursor, 0, NO_KEY, Drawing, DROPPED, run<&Shell::cmdZoomAtCursor>},
    {Open, 10, plain(ScanCode::F2), Nothing, DROPPED, run<&Shell::openDrawing, OpenWay::Chosen>},
    {DynamicView, 12, NO_KEY, Drawing, DROPPED, run<&Shell::cmdDynamicView>},
    // Exit runs without a drawing too: the loop ends on it.
    {Exit, 11, plain(ScanCode::Esc), Nothing, KEPT, run<&Shell::cmdNothing>},
};

constexpr std::array<const CommandRow*, 256> rowsByCode() {
    std::array<const CommandRow*, 256> t{};
    for (const CommandRow& row : COMMANDS) t[uint8_t(row.code)] = &row;
    return t;
}
constexpr std::array<const CommandRow*, 256> ROWS_BY_CODE = rowsByCode();

// Each code, menu item and key once.
constexpr bool eachOnce() {
    for (size_t i = 0; i < std::size(COMMANDS); ++i)
        for (size_t j = i + 1; j < std::size(COMMANDS); ++j) {
            const CommandRow& a = COMMANDS[i];
            const CommandRow& b = COMMANDS[j];
            if (a.code == b.code) return false;
            if (a.menuItem != 0 && a.menuItem == b.menuItem) return false;
            if (a.key.table != KeyTable::None && a.key.table == b.key.table && a.key.scan == b.key.scan) return false;
        }
    return true;
}
static_assert(eachOnce());

}  // namespace

std::span<const CommandRow> commandTable() { return COMMANDS; }

const CommandRow* findCommand(CommandCode code) { return ROWS_BY_CODE[uint8_t(code)]; }

CommandCode menuItemCommand(uint8_t itemCode) {
    if (itemCode == 0) return CommandCode::None;
    for (const CommandRow& row : COMMANDS)
        if (row.menuItem == itemCode) return row.code;
    return CommandCode::None;
}

}  // namespace lum::shell
