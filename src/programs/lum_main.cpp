// lum: the viewer in an SDL window. Every argument belongs to the viewer.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/viewer.h"

namespace {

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
    const std::vector<std::string> args(argv + 1, argv + argc);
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
