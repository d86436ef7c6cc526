// The view record: the renderer's parts (list header, the drawing's tables, camera, display
// switches; render/render_view.h) and the viewer's own interface state.
//
// A plain, trivially copyable record: saving and restoring a view (the spare record, the nine
// block tiles) are byte copies that share the drawing's tables. The tables belong to the loaded
// drawing, never to a copy.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "dwg/loader.h"
#include "render/render_view.h"
#include "screen/screen.h"

namespace lum::shell {

// The whole host path of the drawing: the longest path the host opens, NUL-terminated.
inline constexpr int VIEW_FILE_NAME_CHARS = 4096;

using render::Rect16;
using render::SPACE_BOTH;
using render::SPACE_MODEL;
using render::SPACE_PAPER;

struct DrawingView : render::RenderView {
    std::array<char, VIEW_FILE_NAME_CHARS> fileName{};  // the path as opened, NUL-terminated
    std::array<uint8_t, 64> blockName{};                // length-prefixed name, L = 0 empty
    int32_t savedListPos = 0;
    int16_t currentBlock = 0;
    int16_t background = screen::ScreenColour::DarkGrey;
    uint8_t swapBlackWhite = 0;
};
static_assert(std::is_trivially_copyable_v<DrawingView>);

// setViewFileName: fileName = path (its first VIEW_FILE_NAME_CHARS - 1 characters, which is more
// than a host path that opens can have), NUL-terminated.
inline void setViewFileName(DrawingView& view, std::string_view path) {
    view.fileName.fill('\0');
    const size_t n = std::min(path.size(), view.fileName.size() - 1);
    std::memcpy(view.fileName.data(), path.data(), n);
}

inline std::string_view viewFileName(const DrawingView& view) {
    const auto end = std::find(view.fileName.begin(), view.fileName.end(), '\0');
    return {view.fileName.data(), size_t(end - view.fileName.begin())};
}

// The view after a load: the tables of the drawing and, when it loaded, its list header.
inline void attachLoadedDrawing(DrawingView& view, dwg::LoadedDrawing& drawing, bool loaded) {
    view.tables() = drawing.tables();
    if (loaded) view.header() = drawing.header;
    else
        view.mviewCount = 0;
}

}  // namespace lum::shell
