// A display-list record copied out of a list file image, for assertions on its bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "display_list/list_format.h"
#include "platform/bytes.h"

namespace lum::dwg {

struct ListRecord {
    RecordHeader header;
    std::vector<uint8_t> extrusion;  // 12 bytes or empty
    std::vector<uint8_t> thickness;  // 4 bytes or empty
    std::vector<uint8_t> body;

    float f(size_t i) const { return loadF32(body.data() + 4 * i); }
    int16_t i16(size_t byteOffset) const { return loadI16(body.data() + byteOffset); }
    size_t floats() const { return body.size() / 4; }
};

inline ListRecord copyRecord(const RecordView& v) {
    ListRecord r;
    r.header = v.header;
    if (v.extrusion) r.extrusion.assign(v.extrusion, v.extrusion + EXTRUSION_BLOCK_BYTES);
    if (v.thickness) r.thickness.assign(v.thickness, v.thickness + THICKNESS_BLOCK_BYTES);
    r.body.assign(v.body, v.body + v.bodyBytes);
    return r;
}

}  // namespace lum::dwg
