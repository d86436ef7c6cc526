// Host paths: the absolute form of a path and its split into directory and file name (the
// directory of a file in the root is "/").
#pragma once

#include <string>
#include <string_view>

namespace lum::shell {

inline std::string absoluteHostPath(std::string_view cwd, std::string_view path) {
    if (!path.empty() && path.front() == '/') return std::string(path);
    std::string whole(cwd);
    if (!whole.ends_with('/')) whole += '/';
    return whole.append(path);
}

struct SplitPath {
    std::string directory;
    std::string name;
};

inline SplitPath splitHostPath(std::string_view absolute) {
    const size_t slash = absolute.rfind('/');
    if (slash == std::string_view::npos) return {std::string(), std::string(absolute)};
    return {slash == 0 ? std::string("/") : std::string(absolute.substr(0, slash)),
            std::string(absolute.substr(slash + 1))};
}

}  // namespace lum::shell
