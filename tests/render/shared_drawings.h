// The drawings the render tests run on: the demo drawing, big30k when it is there and every
// drawing of the shared folder, sorted by path.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace lum::render::testing {

inline std::vector<std::string> sharedDrawingPaths() {
    namespace fs = std::filesystem;
    std::vector<std::string> names = {(fs::path(LUM_BIN_DIR) / "lum.dwg").string()};
    const fs::path big = fs::path(LUM_SHARED_DIR) / "dwg-big" / "big30k.dwg";
    if (fs::exists(big)) names.push_back(big.string());
    const fs::path dir = fs::path(LUM_SHARED_DIR) / "dwg";
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".dwg" || e.path().extension() == ".DWG") names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace lum::render::testing
