#include "shell/dialogs/recent_files.h"

#include "shell/host_path.h"

namespace lum::shell {

namespace {

// path without empty and "." steps ("/a//./b" is "/a/b"); ".." steps stay, as the host walks
// them through links. A relative path stays relative.
std::string withoutEmptySteps(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::string tidy;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view step = path.substr(at, end - at);
        if (!step.empty() && step != ".") {
            if (absolute || !tidy.empty()) tidy.append("/");
            tidy.append(step);
        }
        at = end + 1;
    }
    return tidy.empty() && absolute ? std::string("/") : tidy;
}

}  // namespace

std::string hostPathOfEntry(const RecentFileEntry& entry) {
    std::string_view directory = entry.directoryText();
    if (directory.size() >= 2 && directory[1] == ':') directory.remove_prefix(2);  // the drive letter
    if (directory.empty()) directory = "/";
    return withoutEmptySteps(absoluteHostPath(directory, entry.nameText()));
}

std::vector<ui::RecentFilePath> recentFilePaths(const SettingsBlock& block) {
    std::vector<ui::RecentFilePath> paths;
    if (block.recentFiles[0].directoryText().empty()) return paths;
    // Used entries run from the top; the first unused one ends the list.
    for (const RecentFileEntry& e : block.recentFiles) {
        if (!e.used()) break;
        paths.push_back({hostPathOfEntry(e)});
    }
    return paths;
}

}  // namespace lum::shell
