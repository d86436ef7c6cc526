// lum-script: the viewer driven by an input script, without a window.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "command_line/program_options.h"
#include "platform/machine.h"
#include "platform/script/script_backend.h"
#include "shell/viewer.h"

namespace {

constexpr lum::command_line::ProgramUsage USAGE{
    "lum-script", R"(Usage: lum-script [options] SCRIPT [DRAWING]

Runs the viewer with its input read from SCRIPT ("-" for standard input) instead of a window,
on DRAWING if given (else as the viewer starts without one). Delays take no real time.

Options:
  --no-mouse             start without a mouse (the viewer then ends with "mouse not found")
  --snap-on-exit FILE    save the screen as a 640x480 PNG when the script runs out
                         (if the viewer ends first: as it was at its last wait for input)
  --watchdog SECONDS     end with status 124 when the viewer stops polling for input this
                         long (default 10; 0 turns it off)
  --time-limit SECONDS   end with status 124 when the whole run takes longer (default 120; 0 off)
  --drop-after N         drop an event the viewer has not taken after N waits for input
                         (a motion while it reads only keys, say; default 0: never)
  --help                 show this text
  --version              show the version
)",
    R"(Script lines (one event each, in order, handed to the viewer as it polls for input):
  # comment              blank lines and comments are ignored
  key NAME               one key press: Esc Enter Space Backspace Tab Up Down Left Right PgUp
                         PgDn Home End Ins Del F1..F10, a letter a-z or a digit, optionally
                         prefixed by Shift+ (left Shift), Ctrl+ or Alt+
  type TEXT              the characters of the rest of the line, typed one by one
  move X Y               mouse motion bringing the cursor to drawing-area pixel (X, Y),
                         X 0-638, Y 0-467 (no button held)
  motion DX DY           raw mouse motion in mickeys
  press left|right|both  buttons down
  release                all buttons up
  click left|right       press, then release
  wait MS                let MS milliseconds of the virtual clock pass
  snap FILE.png          save the screen when the viewer next waits for input
  row N                  print text row N (0-38) of the screen when the viewer next waits
When the script runs out and the viewer waits for input again, the run ends as if the window
had been closed. See docs/lum-script.md.
)"};

bool parseSeconds(const char* text, uint32_t& ms) {
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(seconds >= 0) || seconds > 86400) return false;
    ms = uint32_t(seconds * 1000);
    return true;
}

bool parseCount(const char* text, uint32_t& count) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || *text == '-' || value > 1'000'000'000) return false;
    count = uint32_t(value);
    return true;
}

int usageError(const std::string& message) { return lum::command_line::usageError(USAGE, message); }

}  // namespace

int main(int argc, char** argv) {
    using namespace lum::platform;
    // A reader of the rows that goes away (head, a closed pipe) makes the writes fail with EPIPE,
    // which the back end takes as a closed window, instead of killing the run unsaved.
    std::signal(SIGPIPE, SIG_IGN);
    ScriptOptions options;
    std::string scriptPath;
    std::vector<std::string> viewerArgs;
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsDone && lum::command_line::looksLikeOption(arg)) {
            if (arg == "--") {
                optionsDone = true;
            } else if (const auto status = lum::command_line::answerStandardOption(USAGE, arg)) {
                return *status;
            } else if (arg == "--no-mouse") {
                options.mousePresent = false;
            } else if (arg == "--snap-on-exit" || arg == "--watchdog" || arg == "--time-limit") {
                if (i + 1 >= argc) return usageError(arg + " needs a value");
                const char* value = argv[++i];
                if (arg == "--snap-on-exit") options.snapOnExit = value;
                else if (!parseSeconds(value,
                                       arg == "--watchdog" ? options.watchdogSilence_ms : options.watchdogTotal_ms))
                    return usageError(arg + " needs a number of seconds, not \"" + value + "\"");
            } else if (arg == "--drop-after") {
                if (i + 1 >= argc) return usageError(arg + " needs a value");
                const char* value = argv[++i];
                if (!parseCount(value, options.dropAfterPolls))
                    return usageError(arg + " needs a number of waits, not \"" + value + "\"");
            } else {
                return usageError("unknown option " + arg);
            }
            continue;
        }
        if (scriptPath.empty()) scriptPath = arg;
        else
            viewerArgs.push_back(arg);
    }
    if (scriptPath.empty()) return usageError("no script given");
    if (viewerArgs.size() > 1) {  // the viewer ends at once with status 1, writing nothing
        std::cerr << "Usage: lum-script [options] SCRIPT [DRAWING]\n";
        return 1;
    }

    std::string text;
    if (scriptPath == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream file(scriptPath, std::ios::binary);
        if (!file) {
            std::cerr << "lum-script: cannot read the script " << scriptPath << '\n';
            return 2;
        }
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    auto parsed = parseScript(text);
    if (const auto* error = std::get_if<ScriptError>(&parsed)) {
        std::cerr << scriptPath << ":" << error->line << ": " << error->message << '\n';
        return 2;
    }

    ScriptBackend backend(std::get<std::vector<ScriptEvent>>(std::move(parsed)), options, std::cout, std::cerr);
    Machine machine(backend);
    backend.attach(machine.vga);
    int status = 0;
    try {
        status = lum::shell::runViewer(machine, viewerArgs);
    } catch (const FatalExit& fatal) {
        std::cout << fatal.message << std::endl;
        status = fatal.status;
    } catch (const QuitRequest&) {
        status = 0;  // the script ran out where the viewer does not expect it
    }
    backend.finish();
    if (status == 0 && backend.failed()) status = 1;
    return status;
}
