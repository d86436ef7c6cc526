// Every program of lum answers --help, --version and a bad command line alike: each built
// program run as a process, with no display in its environment (none of these may open a window).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it ended by a signal or did not start
    std::string out, err;
};

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs build/bin/PROGRAM with args, standard output and error caught in files, in an
// environment without DISPLAY and WAYLAND_DISPLAY.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args) {
    const fs::path dir = fs::temp_directory_path() / ("lum-programs-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (fs::path(LUM_BIN_DIR) / program).string();
    const std::string outPath = (dir / "out.txt").string(), errPath = (dir / "err.txt").string();

    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0) env.push_back(*e);
    env.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProgramRun run;
    pid_t pid = 0;
    int waited = 0;
    if (posix_spawn(&pid, path.c_str(), &files, nullptr, argv.data(), env.data()) == 0 &&
        waitpid(pid, &waited, 0) == pid && WIFEXITED(waited))
        run.status = WEXITSTATUS(waited);
    posix_spawn_file_actions_destroy(&files);
    run.out = readWhole(outPath);
    run.err = readWhole(errPath);
    fs::remove_all(dir);
    return run;
}

const std::vector<std::string> PROGRAMS = {"lum", "lum-script", "lumdump", "lum-export"};

std::string usageLine(const std::string& program) { return "Usage: " + program + " "; }

TEST(CommandLine, HelpPrintsUsageAndOptionsOnStandardOutput) {
    for (const std::string& program : PROGRAMS) {
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(program + " " + help);
            const ProgramRun run = runProgram(program, {help});
            EXPECT_EQ(run.status, 0);
            EXPECT_TRUE(run.out.starts_with(usageLine(program))) << run.out;
            EXPECT_NE(run.out.find("--help"), std::string::npos) << "the options are listed";
            EXPECT_NE(run.out.find("--version"), std::string::npos) << "the options are listed";
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST(CommandLine, VersionIsTheProjectVersion) {
    for (const std::string& program : PROGRAMS) {
        SCOPED_TRACE(program);
        const ProgramRun run = runProgram(program, {"--version"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, program + " " LUM_VERSION "\n");
        EXPECT_EQ(run.err, "");
    }
}

// Each bad command line: status 2, nothing on standard output, the complaint and then the
// usage on standard error.
TEST(CommandLine, BadCommandLinePrintsUsageOnStandardErrorWithStatusTwo) {
    struct Case {
        std::string program;
        std::vector<std::string> args;
        std::string complaint;
    };
    const std::vector<Case> cases = {
        {"lum", {"--bogus"}, "unknown option --bogus"},
        {"lum", {"-x"}, "unknown option -x"},
        {"lum", {"drawing.dwg", "--bogus"}, "unknown option --bogus"},  // after the drawing too
        {"lum-script", {"--bogus"}, "unknown option --bogus"},
        {"lum-script", {"--watchdog"}, "--watchdog needs a value"},
        {"lum-script", {"--drop-after"}, "--drop-after needs a value"},
        {"lum-script", {"--drop-after", "-3", "s.txt"}, "--drop-after needs a number of waits, not \"-3\""},
        {"lum-script", {"--drop-after", "4x", "s.txt"}, "--drop-after needs a number of waits, not \"4x\""},
        {"lum-script", {}, "no script given"},
        {"lumdump", {"--bogus"}, "unknown option --bogus"},
        {"lumdump", {"a.dwg", "b.dwg"}, "one file only"},
        {"lumdump", {}, "no file given"},
        {"lum-export", {"--bogus", "a.dwg"}, "unknown option --bogus"},
        {"lum-export", {"--format"}, "--format needs a value"},
        {"lum-export", {}, "no drawing given"},
    };
    for (const Case& c : cases) {
        std::string shown = c.program;
        for (const std::string& a : c.args) shown += " " + a;
        SCOPED_TRACE(shown);
        const ProgramRun run = runProgram(c.program, c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with(c.program + ": " + c.complaint + "\n" + usageLine(c.program))) << run.err;
    }
}

// The standard options are answered wherever they stand, before anything else is looked at;
// after "--" an argument is no option.
TEST(CommandLine, StandardOptionsAnsweredBeforeTheRestIsRead) {
    struct Case {
        std::string program;
        std::vector<std::string> args;
        int status;
        std::string outStart, errStart;
    };
    const std::vector<Case> cases = {
        {"lum", {"missing.dwg", "--version"}, 0, "lum " LUM_VERSION "\n", ""},
        {"lum", {"one.dwg", "two.dwg", "--help"}, 0, usageLine("lum"), ""},
        {"lum-script", {"missing-script.txt", "--version"}, 0, "lum-script " LUM_VERSION "\n", ""},
        {"lumdump", {"missing.dwg", "--help"}, 0, usageLine("lumdump"), ""},
        // The viewer's own rule on two drawings, not a usage error of the options.
        {"lum", {"--", "--help", "two.dwg"}, 1, "", "Usage: lum [DRAWING]\n"},
    };
    for (const Case& c : cases) {
        std::string shown = c.program;
        for (const std::string& a : c.args) shown += " " + a;
        SCOPED_TRACE(shown);
        const ProgramRun run = runProgram(c.program, c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(c.outStart.empty() ? run.out.empty() : run.out.starts_with(c.outStart)) << run.out;
        EXPECT_TRUE(c.errStart.empty() ? run.err.empty() : run.err.starts_with(c.errStart)) << run.err;
    }
}

}  // namespace
