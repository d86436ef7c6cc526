// The help file: the input as lum.hlp, paged forward and back by keys and closed with Esc.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/backend.h"
#include "platform/fake_backend.h"
#include "platform/machine.h"
#include "screen/driver.h"
#include "screen/input.h"
#include "screen/text.h"
#include "ui/help_viewer.h"
#include "ui/ui.h"

namespace {

using namespace lum;

constexpr uint16_t PG_DN = 0x5100, PG_UP = 0x4900, UP = 0x4800, DOWN = 0x5000, ESC = 0x011B;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char dirTemplate[] = "/tmp/lumfz-hlp-XXXXXX";
    if (!mkdtemp(dirTemplate)) std::abort();
    const std::string dir = dirTemplate;
    {
        fuzz::TempInputFile input(data, size);
        if (std::rename(input.path().c_str(), (dir + "/lum.hlp").c_str()) != 0) std::abort();
    }
    {
        platform::FakeBackend backend;
        platform::Machine machine{backend};
        screen::Screen screen{machine};
        ui::Ui ui{screen};
        std::vector<uint8_t> font(size_t(screen::RASTER_FONT_GLYPHS) * screen::GLYPH_HEIGHT, 0x5A);
        screen::initGraphics(screen);
        screen::setRasterFont(screen, font);
        screen::mouseReset(screen);
        for (uint16_t key : {PG_DN, PG_DN, PG_DN, DOWN, DOWN, PG_UP, UP, PG_DN, PG_DN, PG_DN, PG_DN, UP, PG_UP, ESC})
            backend.pushKey(key);
        std::string dataFilePath = dir + "/lum";
        try {
            ui::showHelp(ui, dataFilePath);
        } catch (const platform::QuitRequest&) {
        }
    }
    unlink((dir + "/lum.hlp").c_str());
    rmdir(dir.c_str());
    return 0;
}
