#include "ui/font_files.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/file.h"
#include "screen/screen.h"
#include "screen/text.h"

namespace lum::ui {

namespace {

platform::File openFontFile(platform::Dos& dos, const std::string& path) {
    platform::File file = dos.open(path, "rb");
    if (!file) throw platform::FatalExit{1, "File " + path + " not found"};
    return file;
}

[[noreturn]] void refuseDamaged(const std::string& path) {
    throw platform::FatalExit{1, "File " + path + " is damaged"};
}

// Bytes after the header; a file shorter than the header has none.
size_t fontDataSize(const platform::File& file) { return size_t(std::max<int64_t>(file.size() - FONT_HEADER_SIZE, 0)); }

// Far more than either kind holds (lum.vf addresses its glyphs with 16-bit offsets): a larger
// file is no font of ours and is not read into memory.
constexpr size_t MAX_FONT_DATA_BYTES = size_t(1) << 20;

// The whole data of an opened font file after its header, or nothing when it cannot be read.
std::optional<std::vector<uint8_t>> readFontData(platform::File& file) {
    const size_t size = fontDataSize(file);
    if (size > MAX_FONT_DATA_BYTES) return std::nullopt;
    std::vector<uint8_t> data(size, 0);
    if (!file.seek(FONT_HEADER_SIZE) || file.read(data.data(), size) != size) return std::nullopt;
    return data;
}

}  // namespace

bool vectorFontLayoutHolds(std::span<const uint8_t> data) {
    // offset[1] .. offset[GLYPHS + 1]: glyph g runs from offset[g + 1] to offset[g + 2], each
    // glyph after the one before, the first after the table, the last ending inside the data.
    constexpr size_t TABLE_BYTES = 2 * (size_t(VECTOR_FONT_GLYPHS) + 2);
    if (data.size() < TABLE_BYTES) return false;
    size_t previous = TABLE_BYTES;
    for (size_t entry = 1; entry <= size_t(VECTOR_FONT_GLYPHS) + 1; ++entry) {
        const size_t offset = size_t(data[2 * entry]) | size_t(data[2 * entry + 1]) << 8;
        if (offset < previous || offset > data.size()) return false;
        previous = offset;
    }
    return true;
}

void setDataFileName(std::string& path, std::string_view name) {
    const size_t slash = path.rfind('/');
    path.erase(slash == std::string::npos ? 0 : slash + 1);
    path.append(name);
}

uint8_t loadRasterFont(FontFiles& fonts, screen::Screen& screen, std::string* path, uint8_t choice) {
    if (path == nullptr) return fonts.rasterFontChoice;
    if (choice == fonts.rasterFontChoice) return 0;
    setDataFileName(*path, choice != 0 ? "lum1.rf" : "lum.rf");
    fonts.rasterFontChoice = choice;

    platform::File file = openFontFile(screen.machine.dos, *path);
    // A face without all its glyphs would leave the menus unreadable: refused. Bytes past the
    // glyphs the buffer holds are not used: the first load sizes the buffer for good.
    std::optional<std::vector<uint8_t>> data = readFontData(file);
    file.close();
    if (!data || data->size() < RASTER_FONT_BYTES) refuseDamaged(*path);
    if (!fonts.rasterFontAllocated) {
        fonts.rasterFont = std::move(*data);
        fonts.rasterFontAllocated = true;
    } else {
        std::copy_n(data->begin(), std::min(data->size(), fonts.rasterFont.size()), fonts.rasterFont.begin());
    }
    screen::setRasterFont(screen, std::span<const uint8_t>(fonts.rasterFont));
    return 1;
}

void loadVectorFont(FontFiles& fonts, platform::Dos& dos, std::string& path) {
    setDataFileName(path, "lum.vf");
    platform::File file = openFontFile(dos, path);
    std::optional<std::vector<uint8_t>> data = readFontData(file);
    if (!data || !vectorFontLayoutHolds(*data)) refuseDamaged(path);
    fonts.vectorFont = std::move(*data);
}

void releaseFonts(FontFiles& fonts, screen::Screen& screen) {
    // rasterFontChoice stays: the settings written after this still record it.
    screen.rasterFont = {};
    fonts.rasterFont.clear();
    fonts.rasterFont.shrink_to_fit();
    fonts.rasterFontAllocated = false;
    fonts.vectorFont.clear();
    fonts.vectorFont.shrink_to_fit();
}

}  // namespace lum::ui
