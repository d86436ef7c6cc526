// The 4 x 4 matrix product, the extrusion matrix and the extents accumulators.
#include <cmath>

#include "render/renderer.h"

namespace lum::render {

void multiplyMatrix4(const Matrix4& a, const Matrix4& b, Matrix4& c) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += double(a[4 * i + k]) * b[4 * k + j];
            c[4 * i + j] = float(sum);
        }
    }
}

// Columns Ax, Ay, N: object (x, y, e) maps to x*Ax + y*Ay + e*N. Exact comparisons: a vector
// of exactly (0, 0, 1) keeps x and y and flips the elevation, as the loader expects.
void buildExtrusionMatrix(Renderer& r, float nx, float ny, float nz) {
    float ax[3], ay[3], n[3];
    if (nz == -1.0f || nz == 1.0f) {
        ax[0] = nz == -1.0f ? -1.0f : 1.0f;
        ax[1] = 0.0f;
        ay[0] = 0.0f;
        ay[1] = 1.0f;
        ay[2] = 0.0f;
        n[0] = nx;
        n[1] = ny;
        n[2] = -1.0f;
    } else {
        const float l = std::sqrt(1.0f - nz * nz);
        ax[0] = -ny / l;
        ax[1] = nx / l;
        ay[0] = -(nx / l) * nz;
        ay[1] = nz * (-ny / l);
        ay[2] = l;
        n[0] = nx;
        n[1] = ny;
        n[2] = nz;
    }
    r.record.extrusion = {ax[0], ay[0], n[0], ax[1], ay[1], n[1], 0.0f, ay[2], n[2]};
}

Matrix4 extrusionMatrix4(const Renderer& r) {
    const auto& e = r.record.extrusion;
    return {e[0], e[1], e[2], 0, e[3], e[4], e[5], 0, e[6], e[7], e[8], 0, 0, 0, 0, 1};
}

}  // namespace lum::render
