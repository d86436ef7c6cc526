// The space filter: which of the drawing's spaces the renderer draws.
#pragma once

#include <cstdint>

namespace lum::render {

enum class Space : uint8_t {
    Both,  // model and paper space
    Paper,
    Model,
    MView,  // model space as seen in one MView, its layers frozen there hidden
};

struct SpaceFilter {
    Space space = Space::Both;
    uint8_t mview = 0;  // the MView's index (from 0) when space is MView

    friend constexpr bool operator==(SpaceFilter, SpaceFilter) = default;
};

inline constexpr SpaceFilter SPACE_BOTH{Space::Both};
inline constexpr SpaceFilter SPACE_PAPER{Space::Paper};
inline constexpr SpaceFilter SPACE_MODEL{Space::Model};
inline constexpr SpaceFilter mviewSpace(uint8_t k) { return {Space::MView, k}; }

}  // namespace lum::render
