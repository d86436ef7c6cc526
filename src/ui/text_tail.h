// Texts too long for their place: the end is kept (a path's end is the file's own name).
#pragma once

#include <string>
#include <string_view>

namespace lum::ui {

inline constexpr std::string_view CUT_MARK = "...";

// text when it fits in room characters, else "..." and the last room - 3 characters of it.
// room is more than the mark.
inline std::string keepTextEnd(std::string text, size_t room) {
    if (text.size() > room) text.replace(0, text.size() - (room - CUT_MARK.size()), CUT_MARK);
    return text;
}

}  // namespace lum::ui
