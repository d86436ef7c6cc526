// The recent-file list as the list box shows it: the used entries of the settings block, most
// recent first, each as its directory and name.
#pragma once

#include <vector>

#include "shell/settings.h"
#include "ui/recent_file_list.h"

namespace lum::shell {

// The used entries in their order (they point into block). Empty when the first entry has no
// directory: the list is then not shown.
std::vector<ui::RecentFilePath> recentFilePaths(const SettingsBlock& block);

}  // namespace lum::shell
