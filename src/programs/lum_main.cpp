// lum: the viewer in an SDL window. Every argument belongs to the viewer.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/viewer.h"

int main(int argc, char** argv) {
    using namespace lum::platform;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() > 1) {  // the viewer's own rule, checked before a window opens
        std::fputs("Usage: lum [DRAWING]\n", stderr);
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
