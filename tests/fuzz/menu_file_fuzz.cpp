// The menu file: loadMenuFile on a file holding the input (a malformed file ends the viewer with
// FatalExit, caught here), then the bar drawn and every menu pulled down, the cursor running
// down its items.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "platform/backend.h"
#include "platform/fake_backend.h"
#include "platform/machine.h"
#include "screen/driver.h"
#include "screen/input.h"
#include "screen/text.h"
#include "ui/menu.h"
#include "ui/ui.h"

namespace {

using namespace lum;

std::vector<uint8_t> blockGlyphs() {
    std::vector<uint8_t> font(size_t(screen::RASTER_FONT_GLYPHS) * screen::GLYPH_HEIGHT);
    for (size_t i = 0; i < font.size(); ++i) font[i] = uint8_t(i * 37);
    return font;
}

struct Rig {
    platform::FakeBackend backend;
    platform::Machine machine{backend};
    screen::Screen screen{machine};
    ui::Ui ui{screen};
    std::vector<uint8_t> font = blockGlyphs();

    Rig() {
        screen::initGraphics(screen);
        screen::setRasterFont(screen, font);
        screen::mouseReset(screen);
    }
};

// Opens the menu under column col and moves the cursor down a row per poll until it leaves the
// screen's item rows; the back end then asks to quit.
void pullDownAt(const ui::MenuBlock& menu, int col) {
    Rig rig;
    rig.ui.menu = menu;
    ui::drawMenuBar(rig.ui);
    rig.screen.input.cursorX = int16_t(8 * col + 4);
    rig.screen.input.cursorY = 0;
    rig.screen.input.cursorCol = uint8_t(col);
    rig.screen.input.cursorRow = 0;
    int polls = 0;
    rig.backend.quitWhenIdle = false;
    rig.backend.onPoll = [&polls](platform::FakeBackend& b) {
        if (++polls > 45) b.requestQuit();
        else
            b.pushMotion(0, 12);
    };
    try {
        ui::pullDownMenu(rig.ui);
    } catch (const platform::QuitRequest&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TempInputFile input(data, size, ".mnu");
    ui::MenuBlock menu;
    {
        Rig rig;
        try {
            ui::loadMenuFile(rig.ui, rig.machine.dos, input.path());
        } catch (const platform::FatalExit&) {
            return 0;
        }
        menu = rig.ui.menu;
    }
    for (size_t col = 2; col < menu.barText.size() && col < size_t(ui::BAR_COLUMNS); ++col)
        if (menu.barText[col - 1] == ' ' && menu.barText[col] != ' ') pullDownAt(menu, int(col));
    return 0;
}
