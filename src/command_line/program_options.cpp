/*
 * Answers the help and version options from the texts in a ProgramUsage and reports wrong usage.
 * Answers go to standard output and errors to standard error; the exit code is returned, not acted
 * on, so the caller does the exiting.
 */
#include "command_line/program_options.h"

#include <cstdio>

namespace lum::command_line {

namespace {

void put(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

}  // namespace

std::string_view lumVersion() { return LUM_VERSION; }

bool looksLikeOption(std::string_view arg) { return arg.size() > 1 && arg[0] == '-'; }

// An empty result means the argument is not one of these options and is left to the caller.
std::optional<int> answerStandardOption(const ProgramUsage& usage, std::string_view arg) {
    if (arg == "--help" || arg == "-h") {
        put(stdout, usage.usage);
        if (!usage.details.empty()) {
            put(stdout, "\n");
            put(stdout, usage.details);
        }
    } else if (arg == "--version") {
        put(stdout, usage.program);
        put(stdout, " ");
        put(stdout, lumVersion());
        put(stdout, "\n");
    } else {
        return std::nullopt;
    }
    std::fflush(stdout);
    return EXIT_ANSWERED;
}

int usageError(const ProgramUsage& usage, std::string_view message) {
    put(stderr, usage.program);
    put(stderr, ": ");
    put(stderr, message);
    put(stderr, "\n");
    put(stderr, usage.usage);
    return EXIT_USAGE;
}

}  // namespace lum::command_line
