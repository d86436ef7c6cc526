// lum: the viewer in an SDL window. Every argument but the options below belongs to the viewer.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "command_line/program_options.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/viewer.h"

namespace {

constexpr lum::command_line::ProgramUsage USAGE{
    "lum",
    R"(Usage: lum [options] [DRAWING]

Shows DRAWING, a DWG file of Release 12 or earlier, in a window; without one, the demo
drawing lum.dwg of the program's resource files.

Options:
  --help      show this text
  --version   show the version
  --          what follows is a drawing, even when it starts with '-'
)",
    R"(The resource files (menu, help, fonts, lum.dwg) are read beside the program, or when they
are not there from ../share/lum next to the program's directory (an installed tree). The
settings and recent drawings are kept in lum.ini beside the program when its directory is
writable, otherwise in $XDG_CONFIG_HOME/lum/lum.ini (~/.config/lum/lum.ini when
XDG_CONFIG_HOME is not set).
)"};

// Without a display SDL may fall back on a driver that shows nothing, and the viewer would wait
// for input nobody can give. A video driver the user names is taken as it is.
std::optional<std::string> noDisplayReason() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return std::nullopt;
    return "lum: no display (DISPLAY and WAYLAND_DISPLAY are not set); lum-script draws without one";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lum::platform;
    std::vector<std::string> args;
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsDone || !lum::command_line::looksLikeOption(arg)) {
            args.push_back(arg);
        } else if (arg == "--") {
            optionsDone = true;
        } else if (const auto status = lum::command_line::answerStandardOption(USAGE, arg)) {
            return *status;
        } else {
            return lum::command_line::usageError(USAGE, "unknown option " + arg);
        }
    }
    if (args.size() > 1) {  // the viewer's own rule, checked before a window opens
        std::fputs("Usage: lum [DRAWING]\n", stderr);
        return 1;
    }
    if (const auto reason = noDisplayReason()) {
        std::fprintf(stderr, "%s\n", reason->c_str());
        return 1;
    }
    try {
        SdlBackend backend;
        Machine machine(backend);
        backend.attach(machine.vga);
        return lum::shell::runViewer(machine, args);
    } catch (const FatalExit& fatal) {
        std::printf("%s\n", fatal.message.c_str());
        std::fflush(stdout);
        return fatal.status;
    } catch (const QuitRequest&) {
        return 0;  // the window closed where the viewer does not expect it: end quietly
    }
}
