// What every lum program says the same way: its version line and a usage error (status 2).
#pragma once

#include <iostream>
#include <string_view>

namespace lum::programs {

// The project version, from CMake.
inline constexpr std::string_view LUM_VERSION = LUM_VERSION_TEXT;

inline void printVersion(std::string_view program) { std::cout << program << ' ' << LUM_VERSION << '\n'; }

// Prints "PROGRAM: MESSAGE" and the hint to --help; returns the usage status.
inline int usageError(std::string_view program, std::string_view message) {
    std::cerr << program << ": " << message << "\nTry " << program << " --help.\n";
    return 2;
}

}  // namespace lum::programs
