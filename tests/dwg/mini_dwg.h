// Hand-made DWG bytes for the loader's unit tests: a header, LAYER, STYLE and BLOCK tables and
// raw entities, laid out plainly (no header variables, no other tables), so that a test states
// each byte that matters to the behaviour it checks. Also a recording LoadProgress and a reader
// of the display-list file the loader wrote.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "display_list/list_format.h"
#include "dwg/dwg_format.h"
#include "dwg/list_record.h"
#include "dwg/load_progress.h"
#include "dwg/loaded_view.h"
#include "dwg/loader.h"
#include "platform/bytes.h"
#include "platform/dos.h"
#include "platform/fake_backend.h"

namespace lum::dwg::test {

// Appends n bytes (resize and copy: vector::insert of small spans draws false warnings from g++ 12).
inline void appendBytes(std::vector<uint8_t>& to, const void* from, size_t n) {
    if (n == 0) return;
    const size_t at = to.size();
    to.resize(at + n);
    std::memcpy(to.data() + at, from, n);
}
inline void appendBytes(std::vector<uint8_t>& to, const std::vector<uint8_t>& from) {
    appendBytes(to, from.data(), from.size());
}

// Entity bytes: header (length computed) + data.
inline std::vector<uint8_t> entity(uint8_t type, uint8_t flags, int16_t layer, uint16_t options,
                                   const std::vector<uint8_t>& data) {
    std::vector<uint8_t> e(ENTITY_HEADER_BYTES);
    encodeEntityHeader(e.data(), {type, flags, int16_t(ENTITY_HEADER_BYTES + data.size()), layer, options});
    appendBytes(e, data);
    return e;
}

// Little-endian field bytes of an entity's data.
struct Data {
    std::vector<uint8_t> b;
    Data& d(double v) {
        uint8_t x[8];
        storeF64(x, v);
        appendBytes(b, x, 8);
        return *this;
    }
    Data& ds(std::initializer_list<double> vs) {
        for (double v : vs) d(v);
        return *this;
    }
    Data& i16(int16_t v) {
        uint8_t x[2];
        storeI16(x, v);
        appendBytes(b, x, 2);
        return *this;
    }
    Data& u8(uint8_t v) {
        appendBytes(b, &v, 1);
        return *this;
    }
    Data& text(const std::string& s) {
        appendBytes(b, s.data(), s.size());
        return *this;
    }
    Data& zeros(size_t n) {
        b.resize(b.size() + n, 0);
        return *this;
    }
    Data& raw(const std::vector<uint8_t>& bytes) {
        appendBytes(b, bytes);
        return *this;
    }
    size_t size() const { return b.size(); }
    std::vector<uint8_t> bytes() const { return b; }
};

inline std::vector<uint8_t> line2d(int16_t layer, double x1, double y1, double x2, double y2,
                                   uint8_t flags = EF_ELEVATION) {
    // From AC1005 on, EF_ELEVATION on a LINE marks it 2D (no elevation double follows).
    return entity(ET_LINE, flags, layer, 0, Data().ds({x1, y1, x2, y2}).bytes());
}
inline std::vector<uint8_t> circle(int16_t layer, double x, double y, double r) {
    return entity(ET_CIRCLE, 0, layer, 0, Data().ds({x, y, r}).bytes());
}

struct MiniLayer {
    std::string name;
    int16_t colour = 7;
    uint8_t flags = 0;
};
struct MiniBlock {
    std::string name;
    uint8_t flags = 0;
    std::vector<std::vector<uint8_t>> entities;  // BLOCK ... ENDBLK as the test gives them
};

struct MiniDwg {
    int32_t version = 1009;
    std::string signature = "AC";
    std::vector<MiniLayer> layers = {{"0", 7, 0}};
    std::vector<std::string> styleFonts = {"txt"};
    std::vector<MiniBlock> blocks;
    std::vector<std::vector<uint8_t>> entities;
    std::vector<uint8_t> extras;  // jump targets: offsets relative to the extras section
    bool emptySection = false;    // entitiesEnd = entitiesStart

    static constexpr int16_t LAYER_ENTRY = 40;
    static constexpr int16_t STYLE_ENTRY = 140;
    static constexpr int16_t BLOCK_ENTRY = 40;

    std::vector<uint8_t> build() const {
        const uint32_t nameEnd = nameEndFor(version);
        std::vector<uint8_t> out(DWG_HEADER_BYTES, 0);
        out[0] = uint8_t(signature[0]);
        out[1] = uint8_t(signature[1]);
        const std::string digits = std::to_string(version);
        for (size_t i = 0; i < 4 && i < digits.size(); ++i) out[2 + i] = uint8_t(digits[i]);
        const auto table = [&](uint32_t at, int16_t size, size_t count) {
            encodeTableDescriptor(out.data() + at, {size, int16_t(count), int32_t(out.size())});
        };
        const auto entry = [&](int16_t size, uint8_t flags, const std::string& name) {
            std::vector<uint8_t> e(size_t(size), 0);
            e[TE_FLAGS] = flags;
            for (size_t i = 0; i < name.size() && i < 31; ++i) e[TE_NAME + i] = uint8_t(name[i]);
            return e;
        };
        table(HDR_LAYER_TABLE, LAYER_ENTRY, layers.size());
        for (const MiniLayer& l : layers) {
            auto e = entry(LAYER_ENTRY, l.flags, l.name);
            storeI16(e.data() + nameEnd, l.colour);
            appendBytes(out, e);
        }
        table(HDR_STYLE_TABLE, STYLE_ENTRY, styleFonts.size());
        for (const std::string& font : styleFonts) {
            auto e = entry(STYLE_ENTRY, 0, "S");
            for (size_t i = 0; i < font.size(); ++i) e[nameEnd + STYLE_FONT_AFTER_NAME_END + i] = uint8_t(font[i]);
            appendBytes(out, e);
        }
        // Blocks section: definitions back to back; blocksStart is its start.
        std::vector<uint8_t> blockSection;
        std::vector<uint32_t> blockOffsets;
        for (const MiniBlock& b : blocks) {
            blockOffsets.push_back(uint32_t(blockSection.size()));
            for (const auto& e : b.entities) appendBytes(blockSection, e);
        }
        const size_t blockTableAt = out.size();
        table(HDR_BLOCK_TABLE, BLOCK_ENTRY, blocks.size());
        out.resize(out.size() + blocks.size() * size_t(BLOCK_ENTRY));
        const int32_t entitiesStart = int32_t(out.size());
        for (const auto& e : entities) appendBytes(out, e);
        const int32_t entitiesEnd = emptySection ? entitiesStart : int32_t(out.size());
        const int32_t blocksStart = int32_t(out.size());
        appendBytes(out, blockSection);
        const int32_t extrasStart = int32_t(out.size());
        appendBytes(out, extras);
        for (size_t i = 0; i < blocks.size(); ++i) {
            auto e = entry(BLOCK_ENTRY, blocks[i].flags, blocks[i].name);
            storeU32(e.data() + nameEnd, blockOffsets[i]);
            std::copy(e.begin(), e.end(), out.begin() + long(blockTableAt + i * size_t(BLOCK_ENTRY)));
        }
        storeI32(out.data() + HDR_ENTITIES_START, entitiesStart);
        storeI32(out.data() + HDR_ENTITIES_END, entitiesEnd);
        storeI32(out.data() + HDR_BLOCKS_START, blocksStart);
        storeI32(out.data() + HDR_EXTRAS_START, extrasStart);
        return out;
    }
};

// Calls of the loader on the status strip, one string each.
class RecordingProgress final : public LoadProgress {
public:
    std::vector<std::string> calls;
    std::vector<int32_t> counts;
    void clearStatusStrip() override { calls.push_back("clear"); }
    void showStatusField(int16_t column, int16_t width, std::string_view text) override {
        calls.push_back("field " + std::to_string(column) + "," + std::to_string(width) + " [" + std::string(text) +
                        "]");
    }
    void showProgressCount(int32_t n) override {
        calls.push_back("count " + std::to_string(n));
        counts.push_back(n);
    }
    void showLoadError(uint8_t code) override { calls.push_back("error " + std::to_string(code)); }
    void showLoadErrorText(std::string_view text) override { calls.push_back("error [" + std::string(text) + "]"); }
};

using Record = ListRecord;
struct ListChunks {
    std::vector<std::vector<Record>> chunks;
    std::vector<uint16_t> lengths;
    bool damaged = false;
    std::vector<Record> records() const {
        std::vector<Record> all;
        for (const auto& c : chunks) all.insert(all.end(), c.begin(), c.end());
        return all;
    }
};

inline ListChunks readList(platform::File& file, int64_t at) {
    ListChunks out;
    const int64_t saved = file.tell();
    std::vector<uint8_t> image(size_t(std::max<int64_t>(file.size(), 0)));
    file.seek(0);
    image.resize(file.read(image.data(), image.size()));
    const bool whole = walkListImage(
        image, size_t(at),
        [&](const ChunkHeader& h, std::span<const uint8_t>) {
            out.lengths.push_back(h.chunkLength);
            out.chunks.emplace_back();
        },
        [&](const RecordView& v) { out.chunks.back().push_back(copyRecord(v)); });
    if (!whole) out.damaged = true;
    file.seek(saved);
    return out;
}

// A loader run on files in a private directory.
struct LoaderRig {
    std::filesystem::path dir;
    platform::FakeBackend backend;
    platform::Dos dos{backend};
    RecordingProgress progress;
    LoaderContext loader{dos, progress};
    LoadedDrawing drawing;
    LoadedView view;
    std::string path;  // of the last load

    LoaderRig() {
        dir = std::filesystem::temp_directory_path() /
              ("lum-loader-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir);
    }
    ~LoaderRig() {
        closeDrawing(loader, drawing);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    LoadResult load(const std::vector<uint8_t>& bytes, LoadOptions options = {}) {
        return loadPath(write("d.dwg", bytes), options);
    }
    LoadResult loadPath(const std::string& at, LoadOptions options = {}) {
        path = at;
        const LoadResult result = loadDrawing(loader, drawing, path, options);
        view = viewOf(drawing);
        return result;
    }
    ListChunks mainList() { return readList(*view.listFile, MAIN_LIST_OFFSET); }
    ListChunks blockList(int i) { return readList(*view.listFile, view.blockOffsets[i]); }
    std::vector<uint8_t> fileBytes(int64_t at, size_t n) {
        std::vector<uint8_t> b(n);
        const int64_t saved = view.listFile->tell();
        view.listFile->seek(at);
        b.resize(view.listFile->read(b.data(), n));
        view.listFile->seek(saved);
        return b;
    }
};

}  // namespace lum::dwg::test
