// The options every program of lum answers the same way: --help prints its usage and details
// on standard output, --version its name and lum's version, and a bad command line its usage on
// standard error with status 2.
#pragma once

#include <optional>
#include <string_view>

namespace lum::command_line {

// Exit statuses of the command line itself.
inline constexpr int EXIT_ANSWERED = 0;  // --help or --version was answered
inline constexpr int EXIT_USAGE = 2;     // an unknown option, a missing value, a missing argument

// What a program prints about itself.
struct ProgramUsage {
    std::string_view program;  // the program's name, as in "lumdump: unknown option -x"
    std::string_view usage;    // synopsis and options: by --help and after a usage error
    std::string_view details;  // more text only --help prints, after usage (may be empty)
};

// lum's version: the project version of CMakeLists.txt.
std::string_view lumVersion();

// An argument that reads as an option: starts with '-' and is more than "-" (standard input).
bool looksLikeOption(std::string_view arg);

// Answers --help (or -h) and --version; the status to exit with, nothing for any other argument.
std::optional<int> answerStandardOption(const ProgramUsage& usage, std::string_view arg);

// Prints "PROGRAM: message" and the usage on standard error; returns EXIT_USAGE.
int usageError(const ProgramUsage& usage, std::string_view message);

}  // namespace lum::command_line
