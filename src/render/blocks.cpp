// Block references and base points. A reference composes Parent * E * T * R * S from its
// extrusion, insertion point, rotation and scale (the parent left out at top level), moves the
// list reader to the block's list (or takes its cached copy) and walks it with the running
// pass's walker one level deeper (the block level pushed and popped by BlockLevelGuard, the
// list position put back). Arrayed references draw every instance, each shifted by the column
// and row spacing along the rotated axes.
#include <algorithm>
#include <cmath>

#include "render/renderer.h"

namespace lum::render {
namespace {

Matrix4 translation(float x, float y, float z) {
    Matrix4 m = IDENTITY4;
    m[3] = x;
    m[7] = y;
    m[11] = z;
    return m;
}

bool isCountedType(const Renderer& r, uint8_t type) {
    return type == display_list::DL_INSERT ||
           (type == display_list::DL_INSERT_ANONYMOUS && r.view->unnamedBlocksOff == 0);
}

// The cached copy of the block's list when the draw walker may use it, else empty.
std::span<const uint8_t> cachedList(const Renderer& r, int16_t block) {
    if (!r.caches.blocksActive || r.pass.walker != walkDrawList || size_t(block) >= r.caches.blocks.size()) return {};
    return r.caches.blocks[size_t(block)];
}

// a * b for transforms whose last row is (0, 0, 0, 1), as multiplyMatrix4 computes them.
// The rows of b are widened once and every row of c is computed as four independent lanes, so
// the compiler can do them two or four at a time; each element is still the same sum in the
// same order.
Matrix4 composeAffine(const Matrix4& a, const Matrix4& b) {
    std::array<double, 12> wide;
    for (int k = 0; k < 12; ++k) wide[k] = b[k];
    Matrix4 c;
    for (int i = 0; i < 3; ++i) {
        const double a0 = a[4 * i], a1 = a[4 * i + 1], a2 = a[4 * i + 2];
        const double last[4] = {0.0, 0.0, 0.0, a[4 * i + 3]};
        for (int j = 0; j < 4; ++j) c[4 * i + j] = float(a0 * wide[j] + a1 * wide[4 + j] + a2 * wide[8 + j] + last[j]);
    }
    c[12] = 0;
    c[13] = 0;
    c[14] = 0;
    c[15] = 1;
    return c;
}

// composeAffine(a, b) for a reference's own transform b, whose entries (0, 2), (1, 2), (2, 0)
// and (2, 1) are 0: the products by those zeros are left out. With a finite a they only add
// zeros, which leave each sum as it is (and the final + 0.0 gives a zero its sign as before);
// when anything comes out not finite the full product is taken instead.
Matrix4 composeWithReference(const Matrix4& a, const Matrix4& b) {
    Matrix4 c;
    bool finite = true;
    for (int i = 0; i < 3; ++i) {
        const double a0 = a[4 * i], a1 = a[4 * i + 1], a2 = a[4 * i + 2];
        c[4 * i] = float(a0 * double(b[0]) + a1 * double(b[4]) + 0.0);
        c[4 * i + 1] = float(a0 * double(b[1]) + a1 * double(b[5]) + 0.0);
        c[4 * i + 2] = float(a2 * double(b[10]) + 0.0);
        c[4 * i + 3] = float(a0 * double(b[3]) + a1 * double(b[7]) + a2 * double(b[11]) + double(a[4 * i + 3]));
        finite = finite && std::isfinite(c[4 * i] + c[4 * i + 1] + c[4 * i + 2] + c[4 * i + 3]);
    }
    if (!finite) return composeAffine(a, b);
    c[12] = 0;
    c[13] = 0;
    c[14] = 0;
    c[15] = 1;
    return c;
}

}  // namespace

const uint8_t* drawBlockReference(Renderer& r, const uint8_t* body) {
    const uint8_t* next = body + display_list::INSERT_BODY_BYTES;
    const int16_t block = loadI16(body + display_list::INS_BLOCK);
    const int32_t offset = blockListOffset(r, block);
    display_list::ListReader& file = r.caches.list;
    if (offset <= 0 || !file.open() || r.depth >= MAX_BLOCK_DEPTH) return next;
    if (r.depth == 0) r.walk.blockWalks = 0;
    if (r.walk.blockWalks >= r.walk.maxBlockWalks || !passBlockWorkLeft(r)) return next;

    const display_list::RecordHeader rec = r.record.header;
    const Matrix4 parent = r.block.transform;

    // Colour hand-down: a reference on layer 0 without its own colour inside a block passes
    // on what it received.
    uint8_t colour = r.block.colour;
    if (rec.colour != 0 && (r.depth == 0 || rec.layer != 0 || (rec.flags & display_list::RF_OWN_COLOUR)))
        colour = rec.colour;

    uint8_t flags = body[display_list::INS_FLAGS];
    const bool extruded = (flags & display_list::IF_EXTRUSION) && (rec.flags & display_list::RF_EXTRUSION);
    // At top level the product starts with E, or else with T whatever the translation flag.
    const bool translated = (flags & display_list::IF_TRANSLATION) || (r.depth == 0 && !extruded);
    float c = 1.0f, s = 0.0f;
    if (flags & display_list::IF_ROTATION) {
        r.caches.insertRotation.of(loadF32(body + display_list::INS_ROTATION));
        c = r.caches.insertRotation.c;
        s = r.caches.insertRotation.s;
    }
    float sx = 1.0f, sy = 1.0f, sz = 1.0f;
    float curveScale = r.block.curveScale;
    if (flags & display_list::IF_SCALE) {
        sx = loadF32(body + display_list::INS_SCALE_X);
        sy = loadF32(body + display_list::INS_SCALE_Y);
        sz = loadF32(body + display_list::INS_SCALE_Z);
        curveScale = curveScale * std::fabs(std::max(sx, std::max(sy, sz)));
    }
    const float ix = translated ? loadF32(body + display_list::INS_X) : 0.0f;
    const float iy = translated ? loadF32(body + display_list::INS_Y) : 0.0f;
    const float iz = translated ? loadF32(body + display_list::INS_Z) : 0.0f;
    Matrix4 extrusion;
    if (extruded) extrusion = extrusionMatrix4(r);

    int32_t columns = 1, rows = 1;
    float columnSpacing = 0, rowSpacing = 0;
    if (flags & display_list::IF_ARRAY) {
        columns = std::max<int32_t>(1, loadI16(body + display_list::INS_COLUMNS));
        rows = std::max<int32_t>(1, loadI16(body + display_list::INS_ROWS));
        columnSpacing = loadF32(body + display_list::INS_COLUMN_SPACING);
        rowSpacing = loadF32(body + display_list::INS_ROW_SPACING);
        const int32_t allowed = std::max<int32_t>(1,
                                                  r.maxArrayInstances / std::max<int32_t>(1, r.block.arrayInstances));
        columns = std::min(columns, allowed);
        rows = std::min(rows, std::max<int32_t>(1, allowed / columns));
    }

    // Instances that land on one pixel may be left out only while the top-level reference
    // cannot reach the walk and array limits (with every walk counted it stays below them), so
    // what is drawn does not depend on the instances left out.
    const BlockBounds* bounds = blockBoundsOf(r, block);
    if (r.depth == 0) {
        const int64_t n = int64_t(columns) * rows;
        r.walk.cullInside = bounds && n * (1 + bounds->walks) <= r.walk.maxBlockWalks &&
                            n * bounds->instances <= r.maxArrayInstances;
    }
    if (!r.walk.cullInside) bounds = nullptr;

    // T * R * O * S in closed form (O: the array offset along the rotated axes), then E before
    // it and the enclosing transform before that (the identity at top level, composed all the
    // same).
    auto instanceTransform = [&](float ox, float oy) {
        const Matrix4 local = {
            c * sx, -s * sy, 0, ix + (c * ox - s * oy), s * sx, c * sy, 0, iy + (s * ox + c * oy), 0, 0, sz, iz, 0,
            0,      0,       1};
        return extruded ? composeAffine(parent, composeAffine(extrusion, local)) : composeWithReference(parent, local);
    };

    // A cached list is walked from memory: the file is neither read nor moved.
    const std::span<const uint8_t> cached = cachedList(r, block);
    const int64_t savedPosition = cached.empty() ? file.tell() : 0;
    const bool counted = r.walk.nestingCountActive && isCountedType(r, rec.type);
    if (counted) ++r.walk.blockNesting;
    {
        BlockLevelGuard inside(r);
        r.block.colour = colour;
        r.block.curveScale = curveScale;
        r.block.points = r.pass.blockPoints;
        r.block.arrayInstances = r.block.arrayInstances * columns * rows;
        r.walk.deepestInstances = std::max(r.walk.deepestInstances, r.block.arrayInstances);
        const auto withinLimits = [&r] { return r.walk.blockWalks < r.walk.maxBlockWalks && passBlockWorkLeft(r); };
        for (int32_t row = 0; row < rows && withinLimits(); ++row) {
            for (int32_t column = 0; column < columns && withinLimits(); ++column) {
                ++r.walk.blockWalks;
                ++r.walk.blockWork;
                r.block.transform = instanceTransform(float(column) * columnSpacing, float(row) * rowSpacing);
                if (bounds && r.pass.blockCull(r, *bounds)) {
                    if (!bounds->empty) setBlockPixel(r, *bounds);
                    continue;
                }
                if (!cached.empty()) walkCachedList(r, cached);
                else if (file.seek(offset))
                    r.pass.walker(r);
            }
        }
    }
    if (counted) --r.walk.blockNesting;
    if (cached.empty()) file.seek(savedPosition);
    return next;
}

// At top level a block list is drawn at its own coordinates; inside a reference its
// coordinates are shifted by the negated base point.
const uint8_t* applyBasePoint(Renderer& r, const uint8_t* body) {
    const uint8_t* next = body + r.record.bodyBytes;
    if (r.depth == 0 || r.record.bodyBytes < 12) return next;
    Matrix4 shifted;
    multiplyMatrix4(r.block.transform, translation(-loadF32(body), -loadF32(body + 4), -loadF32(body + 8)), shifted);
    r.block.transform = shifted;
    return next;
}

}  // namespace lum::render
