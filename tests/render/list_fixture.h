// A tiny display-list builder for the renderer tests: records into a main list and block
// lists, written as a real display-list file (header, chunks, directory) into a temporary file,
// and a view that points at it.
#pragma once

#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "display_list/list_format.h"
#include "display_list/list_header.h"
#include "display_list/temp_list_file.h"
#include "platform/bytes.h"
#include "platform/file.h"
#include "render/render_view.h"

namespace lum::render::testing {

using Bytes = std::vector<uint8_t>;

inline void putF(Bytes& b, float v) {
    const uint32_t u = std::bit_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(u >> (8 * i)));
}
inline void putI16(Bytes& b, int16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(uint16_t(v) >> 8));
}
inline Bytes floats(std::initializer_list<float> values) {
    Bytes b;
    for (float v : values) putF(b, v);
    return b;
}

struct RecordSpec {
    uint8_t type = 0;
    uint16_t count = 0;
    Bytes body;
    uint16_t layer = 0;
    uint8_t colour = 7;
    uint8_t kind = 0;
    uint8_t flags = 0;
    std::optional<std::array<float, 3>> extrusion;
    std::optional<float> thickness;
};

inline RecordSpec makeSpec(uint8_t type, uint16_t count, Bytes body, uint16_t layer, uint8_t colour, uint8_t kind,
                           uint8_t flags) {
    RecordSpec r;
    r.type = type;
    r.count = count;
    r.body = std::move(body);
    r.layer = layer;
    r.colour = colour;
    r.kind = kind;
    r.flags = flags;
    return r;
}

inline Bytes encodeRecord(const RecordSpec& r) {
    Bytes b(8);
    uint8_t flags = r.flags;
    if (r.extrusion) flags |= display_list::RF_EXTRUSION;
    if (r.thickness) flags |= display_list::RF_THICKNESS;
    display_list::encodeRecordHeader(b.data(), {r.layer, r.colour, r.kind, flags, r.type, r.count});
    if (r.extrusion)
        for (float v : *r.extrusion) putF(b, v);
    if (r.thickness) putF(b, *r.thickness);
    b.insert(b.end(), r.body.begin(), r.body.end());
    return b;
}

// --- record makers (2D types carry RF_PLANAR unless extruded or thick) ---

inline RecordSpec lines3d(std::initializer_list<std::array<float, 6>> lines) {
    RecordSpec r = makeSpec(display_list::DL_LINES_3D, uint16_t(lines.size()), {}, 0, 7, display_list::KIND_LINE, 0);
    for (const auto& l : lines)
        for (float v : l) putF(r.body, v);
    return r;
}
inline RecordSpec lines2d(float elevation, std::initializer_list<std::array<float, 4>> lines) {
    RecordSpec r = makeSpec(display_list::DL_LINES_2D, uint16_t(lines.size()), {}, 0, 7, display_list::KIND_LINE,
                            display_list::RF_PLANAR);
    for (const auto& l : lines) {
        putF(r.body, elevation);
        for (float v : l) putF(r.body, v);
    }
    return r;
}
inline RecordSpec arc(float cx, float cy, float radius, float a0, float a1, float elevation = 0) {
    return makeSpec(display_list::DL_ARCS, 1, floats({elevation, cx, cy, radius, a0, a1}), 0, 7, display_list::KIND_ARC,
                    display_list::RF_PLANAR);
}
inline RecordSpec circle(float cx, float cy, float radius, float elevation = 0) {
    return makeSpec(display_list::DL_CIRCLES, 1, floats({elevation, cx, cy, radius}), 0, 7, display_list::KIND_CIRCLE,
                    display_list::RF_PLANAR);
}
// vertices as x, y pairs; a bulge is given as {NaN-free value, marked} by bulgeAfter index.
inline RecordSpec polyline2d(std::initializer_list<std::array<float, 2>> vertices, float elevation = 0) {
    RecordSpec r = makeSpec(display_list::DL_POLYLINE, uint16_t(vertices.size() * 2), floats({elevation}), 0, 7,
                            display_list::KIND_POLYLINE_2D, display_list::RF_PLANAR);
    for (const auto& v : vertices) {
        putF(r.body, v[0]);
        putF(r.body, v[1]);
    }
    return r;
}
// Items: a vertex {x, y} or a bulge {b} (one value).
inline RecordSpec bulgePolyline(std::initializer_list<std::vector<float>> items, float elevation = 0) {
    RecordSpec r = makeSpec(display_list::DL_POLYLINE_BULGE, 0, floats({elevation}), 0, 7,
                            display_list::KIND_POLYLINE_2D, display_list::RF_PLANAR);
    uint16_t count = 0;
    for (const auto& it : items) {
        if (it.size() == 1) {
            putF(r.body, display_list::markFloat(it[0]));
            ++count;
        } else {
            putF(r.body, display_list::unmarkFloat(it[0]));
            putF(r.body, it[1]);
            count += 2;
        }
    }
    r.count = count;
    return r;
}
inline RecordSpec mesh(int16_t m, int16_t n, bool closedM, bool closedN, const std::vector<std::array<float, 3>>& pts) {
    RecordSpec r = makeSpec(uint8_t(display_list::DL_MESH + (closedM ? 1 : 0) + (closedN ? 2 : 0)), 0, {}, 0, 7,
                            display_list::KIND_MESH, 0);
    putI16(r.body, m);
    putI16(r.body, n);
    for (const auto& p : pts)
        for (float v : p) putF(r.body, v);
    r.count = uint16_t(r.body.size() / 4);
    return r;
}
inline RecordSpec pfaceVertices(const std::vector<std::array<float, 3>>& pts) {
    RecordSpec r = makeSpec(display_list::DL_PFACE_VERTICES, uint16_t(pts.size()), {}, display_list::NO_LAYER, 0, 0, 0);
    for (const auto& p : pts)
        for (float v : p) putF(r.body, v);
    return r;
}
inline RecordSpec pfaceEdges(std::initializer_list<std::array<int16_t, 2>> edges) {
    RecordSpec r = makeSpec(display_list::DL_PFACE_EDGES, uint16_t(edges.size()), {}, 0, 7, display_list::KIND_POLYFACE,
                            0);
    for (const auto& e : edges) {
        putI16(r.body, e[0]);
        putI16(r.body, e[1]);
    }
    return r;
}
struct InsertSpec {
    int16_t block = 0;
    float x = 0, y = 0, z = 0;
    float sx = 1, sy = 1, sz = 1;
    float rotation = 0;
    int16_t columns = 1, rows = 1;
    float columnSpacing = 0, rowSpacing = 0;
    uint8_t type = display_list::DL_INSERT;
};
inline RecordSpec insert(const InsertSpec& s) {
    uint8_t flags = display_list::IF_TRANSLATION;
    if (s.rotation != 0) flags |= display_list::IF_ROTATION;
    if (s.sx != 1 || s.sy != 1 || s.sz != 1) flags |= display_list::IF_SCALE;
    if (s.columns > 1 || s.rows > 1) flags |= display_list::IF_ARRAY;
    RecordSpec r = makeSpec(s.type, 44, {}, 0, 0, 0, display_list::RF_PLANAR);
    putI16(r.body, s.block);
    r.body.push_back(flags);
    r.body.push_back(0);
    for (float v : {s.z, s.x, s.y, s.sx, s.sy, s.sz, s.rotation}) putF(r.body, v);
    putI16(r.body, s.columns);
    putI16(r.body, s.rows);
    putF(r.body, s.columnSpacing);
    putF(r.body, s.rowSpacing);
    return r;
}
inline RecordSpec basePoint(float x, float y, float z) {
    return makeSpec(display_list::DL_BASE_POINT, 3, floats({x, y, z}), display_list::NO_LAYER, 0, 0, 0);
}

// --- the file ---

class ListFixture {
public:
    explicit ListFixture(int blocks = 0, int layers = 8) : layerFlags(size_t(layers), 1), blockLists_(size_t(blocks)) {
        view.tileRect = {0, 0, 640, 480};
        view.viewClip = {0, 0, 639, 479};
        view.scale = 1.0f;
        view.elevationAngle = 1.5707964f;
        view.extentsMin = {-10, -10, 0};
        view.extentsMax = {10, 10, 0};
        view.spaceFilter = SPACE_BOTH;
    }
    ListFixture(const ListFixture&) = delete;
    ListFixture& operator=(const ListFixture&) = delete;

    ListFixture& add(const RecordSpec& r) {
        main_.push_back(encodeRecord(r));
        return *this;
    }
    ListFixture& addToBlock(int block, const RecordSpec& r) {
        blockLists_[size_t(block)].push_back(encodeRecord(r));
        return *this;
    }
    // Raw bytes for the main list's first chunk instead of records (for damaged lists).
    std::optional<Bytes> rawMain;

    // Writes the file and points the view at it; the file is left at the main list.
    void build() {
        Bytes out(display_list::LIST_HEADER_BYTES);
        if (rawMain) out.insert(out.end(), rawMain->begin(), rawMain->end());
        else
            writeList(out, main_);
        blockOffsets.assign(blockLists_.size(), 0);
        for (size_t i = 0; i < blockLists_.size(); ++i) {
            if (blockLists_[i].empty()) continue;
            blockOffsets[i] = int32_t(out.size());
            writeList(out, blockLists_[i]);
        }
        view.blockCount = int16_t(blockLists_.size());
        view.layerCount = int16_t(layerFlags.size());
        view.directoryOffset = int32_t(out.size());
        for (int32_t off : blockOffsets) {
            uint8_t t[4];
            storeI32(t, off);
            out.insert(out.end(), t, t + 4);
        }
        out.resize(out.size() + 16, 0);  // name records and the rest of the directory: not read here
        const auto header = display_list::encodeListHeader(view);
        std::memcpy(out.data(), header.data(), header.size());

        list_.emplace(out, "lum-render-test");
        list_->file.seek(display_list::MAIN_LIST_OFFSET);
        view.listFile = &list_->file;
        view.layerFlags = layerFlags.data();
        view.blockOffsets = blockOffsets.empty() ? nullptr : blockOffsets.data();
        view.mviewFrozenLayers = mviewWords.empty() ? nullptr : mviewWords.data();
        fileBytes = std::move(out);
    }

    // Replaces the file's bytes (for damaged copies); the view's tables stay as built.
    void replaceFile(const Bytes& bytes) {
        list_->replace(bytes);
        list_->file.seek(display_list::MAIN_LIST_OFFSET);
        view.listFile = &list_->file;
    }

    RenderView view;
    std::vector<int32_t> blockOffsets;
    std::vector<uint8_t> layerFlags;
    std::vector<int16_t> mviewWords;
    Bytes fileBytes;

private:
    // Records into chunks of at most 36860 record bytes; the last chunk has kind 255.
    static void writeList(Bytes& out, const std::vector<Bytes>& records) {
        std::vector<Bytes> chunks(1);
        for (const auto& rec : records) {
            if (chunks.back().size() + rec.size() > display_list::MAX_CHUNK_RECORD_BYTES) chunks.emplace_back();
            chunks.back().insert(chunks.back().end(), rec.begin(), rec.end());
        }
        for (size_t i = 0; i < chunks.size(); ++i) {
            uint8_t head[4];
            display_list::encodeChunkHeader(
                head, {uint16_t(i + 1 == chunks.size() ? display_list::CHUNK_LAST : display_list::CHUNK_MORE),
                       uint16_t(chunks[i].size() + 4)});
            out.insert(out.end(), head, head + 4);
            out.insert(out.end(), chunks[i].begin(), chunks[i].end());
            out.insert(out.end(), {0xFF, 0, 0, 0});
        }
    }

    std::vector<Bytes> main_;
    std::vector<std::vector<Bytes>> blockLists_;
    std::optional<display_list::testing::TempListFile> list_;
};

}  // namespace lum::render::testing
