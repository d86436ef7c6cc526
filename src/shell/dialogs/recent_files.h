// The recent-file list as the list box shows it: the used entries of the settings block, most
// recent first, each as the host path it opens.
#pragma once

#include <string>
#include <vector>

#include "shell/settings.h"
#include "ui/recent_file_list.h"

namespace lum::shell {

// The used entries in their order. Empty when the first entry has no directory: the list is
// then not shown.
std::vector<ui::RecentFilePath> recentFilePaths(const SettingsBlock& block);

// The host path an entry opens: its name when that is absolute, else its directory (without
// the drive letter) and its name, with "." steps and doubled separators left out.
std::string hostPathOfEntry(const RecentFileEntry& entry);

}  // namespace lum::shell
