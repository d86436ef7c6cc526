// The viewer's font files: the input as lum.rf and as lum.vf in a private directory, loaded by
// loadRasterFont and loadVectorFont, then every character code drawn with each (raster text on
// the emulated screen, vector glyphs into a checking stroke target).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/backend.h"
#include "platform/fake_backend.h"
#include "platform/machine.h"
#include "render/stroke_target.h"
#include "render/text.h"
#include "screen/driver.h"
#include "screen/text.h"
#include "ui/font_files.h"

namespace {

using namespace lum;

class CheckingStrokes final : public render::StrokeTarget {
public:
    void vertex(float, float, uint32_t slot) override {
        if (slot >= render::MAX_STROKE_VERTICES) __builtin_trap();
    }
    void stroke(uint32_t count) override {
        if (count > render::MAX_STROKE_VERTICES) __builtin_trap();
    }
};

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char dirName[] = "/tmp/lumfz-fonts-XXXXXX";
    if (!::mkdtemp(dirName)) std::abort();
    const std::string dir = dirName;
    writeFile(dir + "/lum.rf", data, size);
    writeFile(dir + "/lum.vf", data, size);

    platform::FakeBackend backend;
    platform::Machine machine(backend);
    screen::Screen screen(machine);
    screen::initGraphics(screen);
    ui::FontFiles fonts;
    std::string path = dir + "/lum";
    bool refused = false;
    try {
        ui::loadRasterFont(fonts, screen, &path, 0);
        ui::loadVectorFont(fonts, machine.dos, path);
    } catch (const platform::FatalExit& exit) {
        // The files are there: the only refusal is of a damaged one.
        if (!std::string_view(exit.message).ends_with(" is damaged")) std::abort();
        refused = true;
    }
    if (refused) {
        ::unlink((dir + "/lum.rf").c_str());
        ::unlink((dir + "/lum.vf").c_str());
        ::rmdir(dirName);
        return 0;
    }

    std::string codes(256, ' ');
    for (int i = 0; i < 256; ++i) codes[size_t(i)] = char(i);
    for (int row = 0; row < 4; ++row)
        screen::drawTextCells(screen, {0, uint8_t(row + 1), 0, 15},
                              std::string_view(codes).substr(size_t(row) * 64, 64));
    screen::drawTextAt(screen, 3, 100, codes, 0x0F00);
    CheckingStrokes strokes;
    render::drawVectorString(reinterpret_cast<const uint8_t*>(codes.data()), 256, fonts.vectorFont, strokes);
    ui::releaseFonts(fonts, screen);

    ::unlink((dir + "/lum.rf").c_str());
    ::unlink((dir + "/lum.vf").c_str());
    ::rmdir(dirName);
    return 0;
}
