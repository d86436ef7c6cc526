#include "shell/dialogs/recent_files.h"

namespace lum::shell {

std::vector<ui::RecentFilePath> recentFilePaths(const SettingsBlock& block) {
    std::vector<ui::RecentFilePath> paths;
    if (block.recentFiles[0].directoryText().empty()) return paths;
    // Used entries run from the top; the first unused one ends the list.
    for (const RecentFileEntry& e : block.recentFiles) {
        if (!e.used()) break;
        paths.push_back({e.directoryText(), e.nameText()});
    }
    return paths;
}

}  // namespace lum::shell
