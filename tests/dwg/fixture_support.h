// Loading a drawing made by the writer and reading back the display-list file the loader made of
// it: its lists (main and per block) as chunks and records, and its directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "display_list/list_directory.h"
#include "display_list/list_format.h"
#include "dwg/list_record.h"
#include "dwg/loaded_view.h"
#include "dwg/loader.h"
#include "dwg_writer/dwg_builder.h"
#include "platform/dos.h"
#include "platform/fake_backend.h"

namespace lum::dwg::fixture {

using Record = ListRecord;

struct Chunk {
    uint16_t kind = 0;
    uint16_t length = 0;
};

struct List {
    std::vector<Chunk> chunks;
    std::vector<Record> records;
    bool damaged = false;
};

struct Loaded {
    LoadResult result = LOAD_OK;
    LoadedView view;
    std::vector<uint8_t> file;  // the whole display-list file
    List main;
    std::vector<int32_t> blockOffsets;  // from the directory
    std::vector<List> blocks;           // per block (empty List when offset 0)
    std::vector<uint8_t> layerFlags;    // from the directory
    std::vector<int16_t> mviewWords;    // from the directory
    std::vector<std::vector<uint8_t>> blockNameRecords;
    std::vector<std::string> layerNames;

    // Records of all lists of a type.
    size_t countType(uint8_t type) const {
        size_t n = 0;
        for (const Record& r : main.records) n += r.header.type == type;
        for (const List& b : blocks)
            for (const Record& r : b.records) n += r.header.type == type;
        return n;
    }
};

inline List readList(const std::vector<uint8_t>& file, size_t pos) {
    List list;
    const bool whole = walkListImage(
        file, pos,
        [&](const ChunkHeader& h, std::span<const uint8_t> body) {
            list.chunks.push_back({h.chunkKind, h.chunkLength});
            if (body[h.chunkLength - CHUNK_TRAILER_BYTES] != CHUNK_END_BYTE) list.damaged = true;
        },
        [&](const RecordView& v) { list.records.push_back(copyRecord(v)); });
    if (!whole) list.damaged = true;
    return list;
}

// One loader per test; fixtures are written to the temporary directory.
class Harness {
public:
    Harness() : dos_(backend_), loader_(dos_, progress_) {}
    ~Harness() {
        closeDrawing(loader_, drawing_);
        for (const std::string& p : written_) std::remove(p.c_str());
    }

    std::string write(const std::vector<uint8_t>& bytes) {
        const std::string path = "/tmp/lumfx" + std::to_string(::getpid()) + "_" + std::to_string(written_.size()) +
                                 ".dwg";
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        written_.push_back(path);
        return path;
    }

    Loaded loadFile(const std::string& path, const LoadOptions& options = {}) {
        Loaded l;
        l.result = loadDrawing(loader_, drawing_, path, options);
        l.view = viewOf(drawing_);
        if (l.result != LOAD_OK || !l.view.listFile) return l;
        platform::File& f = *l.view.listFile;
        const int64_t size = f.size();
        l.file.resize(size_t(size));
        f.seek(0);
        f.read(l.file.data(), l.file.size());
        f.seek(MAIN_LIST_OFFSET);
        l.main = readList(l.file, MAIN_LIST_OFFSET);
        display_list::ListDirectory directory;
        EXPECT_TRUE(display_list::readListDirectory(f, l.view, directory));
        l.blockOffsets = directory.blockOffsets;
        for (int32_t off : l.blockOffsets) l.blocks.push_back(off ? readList(l.file, size_t(off)) : List{});
        const std::vector<uint8_t>& blockNames = directory.blockNameRecords;
        std::string_view name;
        for (uint32_t pos = 0, start = 0; display_list::readNameRecord(blockNames, pos, name); start = pos)
            l.blockNameRecords.emplace_back(blockNames.begin() + start, blockNames.begin() + pos);
        for (uint32_t pos = 0; display_list::readNameRecord(directory.layerNameRecords, pos, name);)
            l.layerNames.emplace_back(name);
        l.mviewWords = directory.mviewWords;
        l.layerFlags = directory.layerFlags;
        return l;
    }

    Loaded load(const std::vector<uint8_t>& bytes, const LoadOptions& options = {}) {
        return loadFile(write(bytes), options);
    }
    Loaded load(dwg_writer::DwgBuilder& b) { return load(b.finish()); }
    // Loads bytes written over one scratch file of this harness (for runs of many loads).
    Loaded loadScratch(const std::vector<uint8_t>& bytes) {
        if (scratch_.empty()) scratch_ = write(bytes);
        std::ofstream out(scratch_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        return loadFile(scratch_);
    }

    platform::FakeBackend& backend() { return backend_; }
    platform::Dos& dos() { return dos_; }
    LoadedDrawing& drawing() { return drawing_; }

private:
    platform::FakeBackend backend_;
    platform::Dos dos_;
    NoLoadProgress progress_;
    LoaderContext loader_;
    LoadedDrawing drawing_;
    std::vector<std::string> written_;
    std::string scratch_;
};

}  // namespace lum::dwg::fixture
