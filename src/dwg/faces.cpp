// 3D faces: consecutive faces with equal record heads gather in the face buffer as runs of
// points (each run one open polyline) and are written as one DL_FACES record.
#include <cstring>

#include "dwg/entity_decoder.h"
#include "dwg/face_edges.h"
#include "dwg/load_state.h"

namespace lum::dwg {

namespace {
constexpr uint32_t MAX_FACE_FLOATS = 4602;  // floats held before a face is added
}

void flushFaces(LoadState& s) {
    if (!s.faceBufferOpen) return;
    RecordHead head = s.faceHead;
    head.flags &= 0xF0;
    head.kind = KIND_FACE;
    head.type = DL_FACES;
    ensureChunkRoom(s, (s.faceCount + 6) * 4);
    if (uint8_t* p = reserveRecord(s, recordBytes(head, s.faceCount * 4))) {
        p = writeRecordHead(p, head, uint16_t(s.faceCount));
        std::memcpy(p, s.buffers.faceBuffer.data(), s.faceCount * 4);
    }
    s.faceBufferOpen = false;
    s.faceCount = 0;
}

int convertFaceEntity(LoadState& s, Entity& e) {
    const uint16_t options = e.header.options;
    if (s.faceBufferOpen && (s.flushMode || !sameHead(s.faceHead, s.head) || s.faceCount > MAX_FACE_FLOATS))
        flushFaces(s);
    if (s.flushMode) return 1;
    std::array<std::array<float, 3>, 4> corners{};
    uint8_t invisible = 0;
    if (s.version <= 1004) {
        // Corners without a stored z lie at z = 0.
        const auto d = decodeFields<FACE_OLD_FIELDS>(e, options);
        if (!d.through(FACEOLD_Z3)) return 1;
        for (size_t k = 0; k < 4; ++k) {
            const bool hasZ = (options & (1u << k)) != 0;
            corners[k] = {float(d.value[3 * k]), float(d.value[3 * k + 1]), hasZ ? float(d.value[3 * k + 2]) : 0.0f};
        }
    } else if (e.header.flags & EF_ELEVATION) {
        const auto d = decodeFields<FACE_2D_FIELDS>(e, options);
        if (!d.through(FACE2_INVISIBLE_EDGES)) return 1;
        for (size_t k = 0; k < 4; ++k) corners[k] = {float(d.value[2 * k]), float(d.value[2 * k + 1]), 0.0f};
        invisible = uint8_t(d.value[FACE2_INVISIBLE_EDGES]);
    } else {
        const auto d = decodeFields<FACE_3D_FIELDS>(e, options);
        if (!d.through(FACE3_INVISIBLE_EDGES)) return 1;
        for (size_t k = 0; k < 4; ++k)
            corners[k] = {float(d.value[3 * k]), float(d.value[3 * k + 1]), float(d.value[3 * k + 2])};
        invisible = uint8_t(d.value[FACE3_INVISIBLE_EDGES]);
    }
    if (!s.faceBufferOpen) {
        s.faceBufferOpen = true;
        s.faceHead = s.head;
        s.faceCount = 0;
    }
    float points[15];
    const uint32_t n = faceRuns(corners, invisible, points);
    for (uint32_t i = 0; i < n; ++i) storeF32(s.buffers.faceBuffer.data() + 4 * (s.faceCount + i), points[i]);
    s.faceCount += n;
    return 1;
}

}  // namespace lum::dwg
