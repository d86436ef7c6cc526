// The renderer's walkers on a damaged display-list file. The tables the loader keeps in memory
// (block offsets, layer flags, MView layer groups) stay sound, as they are in the viewer; the
// file bytes they point into are the input's.
//
// Input: 6 control bytes (pass, hidden kinds, space filter, colour mode, view flags, MView
// count), 8 int32 block offsets (taken modulo the file size), 16 layer-flag bytes, then the file
// from its first byte after the 98-byte header (the main list).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "display_list/list_format.h"
#include "display_list/list_header.h"
#include "dwg/shx_font.h"
#include "fuzz_support.h"
#include "platform/fake_backend.h"
#include "platform/file.h"
#include "platform/machine.h"
#include "render/renderer.h"
#include "render/screen_sink.h"
#include "render/text.h"
#include "screen/driver.h"
#include "shell/drawing_view.h"

namespace {

using namespace lum;

constexpr int BLOCKS = 8;
constexpr int LAYERS = 16;
constexpr size_t MVIEW_WORDS = display_list::MVIEW_TABLE_WORDS;

// An SHX font for style 1 when the shared fonts are there (style 0 uses the vector font unless
// view flag bit 6 gives it the SHX font too).
std::unique_ptr<dwg::ShxFont> sharedFont() {
    std::ifstream in(std::string(LUM_SHARED_DIR) + "/shx/test_shape.shx", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return dwg::makeShxFont(bytes, "TEST_SHAPE");
}

// lum.vf after its header, when the build made it.
std::vector<uint8_t> builtVectorFont() {
    std::ifstream in(std::string(LUM_BIN_DIR) + "/lum.vf", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() <= 4) return {};
    bytes.erase(bytes.begin(), bytes.begin() + 4);
    return bytes;
}

constexpr render::RedrawMode PASSES[] = {
    render::MODE_DRAW,       render::MODE_EXTENTS, render::MODE_ZOOM_EXTENTS,   render::MODE_PICK,
    render::MODE_PICK_BLOCK, render::MODE_MARKERS, render::MODE_EXTENTS_COUNTER};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<dwg::ShxFont> font = sharedFont();
    static const std::vector<uint8_t> vectorFont = builtVectorFont();

    fuzz::ControlBytes control(data, size);
    const uint8_t pass = control.byte();
    const uint8_t hiddenKinds = control.byte();
    const uint8_t spaceFilter = control.byte();
    const uint8_t colourMode = control.byte();
    const uint8_t viewFlags = control.byte();
    const uint8_t mviewCount = control.byte();
    std::vector<int32_t> blockOffsets(BLOCKS);
    for (int32_t& offset : blockOffsets) offset = control.i32();
    std::vector<uint8_t> layerFlags(LAYERS);
    for (uint8_t& flags : layerFlags) flags = control.byte();
    const std::span<const uint8_t> list = control.rest();

    shell::DrawingView view;
    view.blockCount = BLOCKS;
    view.layerCount = LAYERS;
    view.extentsMin = {-100, -100, -10};
    view.extentsMax = {100, 100, 10};
    view.mviewCount = int16_t(mviewCount & 3);
    view.mviewWords = int16_t(MVIEW_WORDS);
    std::vector<uint8_t> file(display_list::LIST_HEADER_BYTES);
    const auto header = display_list::encodeListHeader(view);
    std::copy(header.begin(), header.end(), file.begin());
    file.insert(file.end(), list.begin(), list.end());
    for (int32_t& offset : blockOffsets) offset = offset == 0 ? 0 : int32_t(uint32_t(offset) % uint32_t(file.size()));

    // MView groups as the loader writes them: {n, layer[n]} from the last list bytes.
    std::vector<int16_t> mviewWords(MVIEW_WORDS, 0);
    for (size_t i = 0; i < MVIEW_WORDS && 2 * i + 1 < list.size(); ++i)
        mviewWords[i] = int16_t(list[list.size() - 1 - 2 * i] | (list[list.size() - 2 - 2 * i] << 8));

    fuzz::TempInputFile listFile(file.data(), file.size(), ".lst");
    platform::File opened(std::fopen(listFile.path().c_str(), "rb"));
    if (!opened) return 0;
    opened.seek(display_list::MAIN_LIST_OFFSET);

    std::array<dwg::ShxFont*, 2> fonts = {(viewFlags & 0x40) ? font.get() : nullptr, font.get()};
    view.listFile = &opened;
    view.layerFlags = layerFlags.data();
    view.blockOffsets = blockOffsets.data();
    view.mviewFrozenLayers = mviewWords.data();
    view.fontTable = fonts.data();
    view.fontCount = 2;
    view.tileRect = {0, 0, 640, 480};
    view.viewClip = {0, 0, 639, 479};
    view.scale = 1.0f;
    view.elevationAngle = (viewFlags & 1) ? 0.6f : 1.5707964f;
    view.azimuthAngle = (viewFlags & 1) ? 0.7f : 0.0f;
    view.is3D = (viewFlags >> 1) & 1;
    view.swapBlackWhite = (viewFlags >> 2) & 1;
    view.unnamedBlocksOff = (viewFlags >> 3) & 1;
    view.hiddenKinds = hiddenKinds & 7;
    view.spaceFilter = {render::Space(spaceFilter & 3), uint8_t(spaceFilter >> 2)};
    view.colourMode = render::ColourMode(colourMode);  // numbers that name no mode too
    view.currentBlock = int16_t((viewFlags >> 4) & 7);

    platform::FakeBackend backend;
    platform::Machine machine(backend);
    screen::Screen screen(machine);
    screen::initGraphics(screen);
    render::ScreenSink sink(screen);
    render::Renderer renderer(sink, &machine.dos);
    render::installTextHandler(renderer);
    const bool cache = (viewFlags & 0x80) != 0;
    render::initRenderer(renderer, vectorFont, cache);
    if (cache) {
        render::redrawView(renderer, view, render::MODE_EXTENTS);
        opened.seek(display_list::MAIN_LIST_OFFSET);
    }
    render::redrawView(renderer, view, PASSES[pass % std::size(PASSES)]);
    render::shutdownRenderer(renderer);
    return 0;
}
