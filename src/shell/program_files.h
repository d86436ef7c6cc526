// Where the viewer's own files are on the host: the resource files shipped with it and its
// settings file, both found from the path of the program file.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos.h"

namespace lum::shell {

// The directory of the resource files (menu, help, raster and vector fonts, fonts/, the demo
// lum.dwg), ending in '/': the program's own directory when the menu file is there (a build
// tree, a copied program directory); else ../share/lum from it, written without the "..", when
// the menu file is there (an installed tree: PREFIX/bin and PREFIX/share/lum); else the
// program's directory, whose missing files are then reported by name.
std::string resourceDirectory(platform::Dos& dos, std::string_view programPath);

// lum.ini: beside the program when its directory is writable, else in the user's configuration
// directory, $XDG_CONFIG_HOME/lum/lum.ini ($HOME/.config/lum/lum.ini when XDG_CONFIG_HOME is
// unset, empty or not absolute), whose directories are created here. Without either variable:
// beside the program (where writing it then fails and is reported).
std::string settingsFilePath(platform::Dos& dos, std::string_view programPath);

}  // namespace lum::shell
