#include "dwg/face_edges.h"

#include <cstdlib>
#include <utility>

#include "display_list/list_format.h"

namespace lum::dwg {

uint32_t polyfaceEdges(const int16_t* numbers, int count, std::array<std::array<int16_t, 2>, 4>& edges) {
    int16_t v[4] = {0, 0, 0, 0};
    int negatives = 0;
    for (int k = 0; k < count; ++k) {
        v[k] = numbers[k];
        if (v[k] < 0) ++negatives;
    }
    // Turn the face until its last number is an invisible edge's start.
    if (negatives > 0) {
        for (int turn = 0; turn < count && v[count - 1] > 0; ++turn) {
            const int16_t first = v[0];
            for (int k = 0; k + 1 < count; ++k) v[k] = v[k + 1];
            v[count - 1] = first;
        }
    }
    uint32_t n = 0;
    const auto edge = [&](int a, int b) { edges[n++] = {int16_t(std::abs(v[a])), int16_t(std::abs(v[b]))}; };
    const auto firstVisible = [&](int last) {
        for (int k = 0; k < last; ++k)
            if (v[k] > 0) {
                edge(k, k + 1);
                return;
            }
    };
    if (count == 4) {
        switch (negatives) {
            case 0:
                edge(0, 1);
                edge(1, 2);
                edge(2, 3);
                edge(0, 3);
                break;
            case 1:
                edge(0, 1);
                edge(1, 2);
                edge(2, 3);
                break;
            case 2:
                if (v[1] < 0) {
                    edge(0, 1);
                    edge(2, 3);
                } else if (v[0] > 0) {
                    edge(0, 1);
                    edge(1, 2);
                } else {
                    edge(1, 2);
                    edge(2, 3);
                }
                break;
            case 3: firstVisible(3); break;
            default: break;
        }
    } else if (count == 3) {
        switch (negatives) {
            case 0:
                edge(0, 1);
                edge(1, 2);
                edge(0, 2);
                break;
            case 1:
                edge(0, 1);
                edge(1, 2);
                break;
            case 2: firstVisible(2); break;
            default: break;
        }
    }
    return n;
}

uint32_t faceRuns(const std::array<std::array<float, 3>, 4>& corners, uint8_t e, float* out) {
    std::array<std::array<float, 3>, 4> c = corners;
    for (auto& corner : c) corner[0] = unmarkFloat(corner[0]);
    e &= 0x0F;
    const auto rotateRight = [&] {
        c = {c[3], c[0], c[1], c[2]};
        e = uint8_t(((e << 1) | (e >> 3)) & 0x0F);
    };
    const auto rotateLeft = [&] {
        c = {c[1], c[2], c[3], c[0]};
        e = uint8_t(((e >> 1) | (e << 3)) & 0x0F);
    };
    uint32_t n = 0;
    const auto point = [&](int k, bool last) {
        out[n] = last ? markFloat(c[k][0]) : c[k][0];
        out[n + 1] = c[k][1];
        out[n + 2] = c[k][2];
        n += 3;
    };
    switch (e) {
        case 0:
            point(0, false);
            point(1, false);
            point(2, false);
            point(3, false);
            point(0, true);
            break;
        case 1:
        case 2:
        case 4:
        case 8:
            while (e != 8) rotateRight();
            point(0, false);
            point(1, false);
            point(2, false);
            point(3, true);
            break;
        case 9:
            point(1, false);
            point(2, false);
            point(3, true);
            break;
        case 3:
        case 6:
        case 12:
            while (e != 12) rotateRight();
            point(0, false);
            point(1, false);
            point(2, true);
            break;
        case 5:
            rotateLeft();
            point(0, false);
            point(1, true);
            point(2, false);
            point(3, true);
            break;
        case 10:
            point(0, false);
            point(1, true);
            point(2, false);
            point(3, true);
            break;
        default:  // 7, 11, 13, 14, 15
            for (int turn = 0; turn < 4 && (e & 1); ++turn) rotateLeft();
            point(0, false);
            point(1, true);
            break;
    }
    return n;
}

}  // namespace lum::dwg
