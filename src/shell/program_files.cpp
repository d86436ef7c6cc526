#include "shell/program_files.h"

#include <filesystem>

#include "ui/menu.h"

namespace lum::shell {

namespace {

constexpr std::string_view SETTINGS_FILE_NAME = "lum.ini";
// From the program's directory to the resource files of an installed tree.
constexpr std::string_view INSTALLED_RESOURCES = "../share/lum/";
// Below the user's configuration directory.
constexpr std::string_view CONFIG_SUBDIRECTORY = "lum";

// The directory part of a path, ending in '/' (empty for a bare name).
std::string directoryOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

bool holdsMenuFile(platform::Dos& dos, const std::string& directory) {
    return bool(dos.open(directory + ui::MENU_FILE_NAME, "rb"));
}

}  // namespace

std::string resourceDirectory(platform::Dos& dos, std::string_view programPath) {
    const std::string beside = directoryOf(programPath);
    if (holdsMenuFile(dos, beside)) return beside;
    // The program's path has no links (the system gives it resolved), so ".." may go by the text.
    const std::string installed = (std::filesystem::path(beside) / INSTALLED_RESOURCES).lexically_normal().string();
    return holdsMenuFile(dos, installed) ? installed : beside;
}

std::string settingsFilePath(platform::Dos& dos, std::string_view programPath) {
    const std::string beside = directoryOf(programPath);
    const std::string besideFile = beside + std::string(SETTINGS_FILE_NAME);
    if (dos.directoryWritable(beside.empty() ? std::string(".") : beside)) return besideFile;

    std::string config;
    if (const auto xdg = dos.environment("XDG_CONFIG_HOME"); xdg && xdg->starts_with('/')) config = *xdg;
    else if (const auto home = dos.environment("HOME"); home && home->starts_with('/'))
        config = *home + "/.config";
    else
        return besideFile;
    const std::string directory = config + "/" + std::string(CONFIG_SUBDIRECTORY);
    dos.makeDirectories(directory);
    return directory + "/" + std::string(SETTINGS_FILE_NAME);
}

}  // namespace lum::shell
