// lum-export as a program: every shared drawing through each format in one batch, the bad
// inputs (each with its message and exit status), a stop signal in the middle of a batch, and
// the usage errors.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <map>
#include <thread>

#include "dwg/expected_table.h"
#include "export/export_support.h"

namespace lum::exporting {
namespace {

using namespace testing;

// The reason a failed load gives, by the loader's result in EXPECTED.tsv.
const std::map<std::string, std::string> REASONS = {
    {"76", "version not supported"}, {"77", "not a DWG file"}, {"88", "no graphic data"}};

// Looks for ".part-" anywhere in a file name and at any depth, so outputs in nested directories
// are covered. The iterator throws when dir does not exist, so a caller that cannot be sure of the
// directory has to test for it first.
bool anyPartialFile(const fs::path& dir) {
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().filename().string().find(".part-") != std::string::npos) return true;
    return false;
}

// Only the two spellings .dwg and .DWG count; the comparison is case-sensitive, so a mixed
// spelling is passed over, as is EXPECTED.tsv itself.
std::vector<std::string> sharedDrawings() {
    std::vector<std::string> paths;
    for (const auto& e : fs::directory_iterator(SHARED_DWG)) {
        const std::string ext = e.path().extension().string();
        if (ext == ".dwg" || ext == ".DWG") paths.push_back(e.path().string());
    }
    // Directory iteration has no fixed order, so the sort gives each run the same batch. The big
    // drawing is appended after it and therefore stays last.
    std::sort(paths.begin(), paths.end());
    if (fs::exists(BIG_DRAWING)) paths.push_back(BIG_DRAWING.string());
    return paths;
}

TEST(LumExport, EveryDrawingToEachFormatTheBadOnesFailingAlone) {
    if (!fs::exists(SHARED_DWG / "EXPECTED.tsv")) GTEST_SKIP() << "no shared drawings";
    std::map<std::string, std::string> expected;  // file name -> load result
    // Column 0 is the file name and column 2 the load result. Rows with fewer than three columns
    // are dropped, and their drawings are then treated like those with no row.
    for (const auto& row : dwg::testing::readExpectedTable((SHARED_DWG / "EXPECTED.tsv").string()))
        if (row.size() > 2) expected[row[0]] = row[2];
    const std::vector<std::string> drawings = sharedDrawings();
    // Guards against a folder that is present but nearly empty, where the loops below would pass
    // without testing much.
    ASSERT_GT(drawings.size(), 100u);

    for (const std::string format : {"svg", "pdf", "png"}) {
        SCOPED_TRACE(format);
        // Each format gets its own scratch directory, so the search for partial files at the end
        // concerns this run alone.
        ScratchDirectory scratch;
        const std::string out = scratch / "out/nested";  // missing directories are made
        // A small output keeps big30k quick; the sizes themselves are tested elsewhere.
        std::vector<std::string> args = {"-j",      "4",      "--format", format, "--size",
                                         "480x360", "--page", "90x60mm",  "-o",   out};
        args.insert(args.end(), drawings.begin(), drawings.end());
        const ProgramRun run = runExport(args);
        int converted = 0, failed = 0;
        for (const std::string& drawing : drawings) {
            const fs::path path(drawing);
            // The output is expected under the drawing's stem, such as plan.dwg to plan.svg. This
            // relies on stems being unique in the batch: a second drawing of the same stem gets a
            // numbered name instead, as the test with two folders shows.
            const std::string output = (fs::path(out) / (path.stem().string() + "." + format)).string();
            const auto row = expected.find(path.filename().string());
            // A drawing without a row counts as "0", so it must convert; a new shared drawing that
            // fails to load therefore needs its row in the table.
            const std::string result = row == expected.end() ? "0" : row->second;  // big30k loads
            if (result == "0") {
                EXPECT_TRUE(looksLike(output, format)) << drawing;
                ++converted;
            } else {
                EXPECT_FALSE(fs::exists(output)) << drawing;
                // Has to come before REASONS.at, which throws on an unknown key. A result code new
                // to the table stops the whole test here, with the drawing and the code in the
                // message.
                ASSERT_TRUE(REASONS.count(result)) << drawing << " " << result;
                // The drawing is named by the path it was given on the command line, and the
                // newline in the pattern makes the reason the end of its line.
                EXPECT_NE(run.output.find(drawing + ": " + REASONS.at(result) + "\n"), std::string::npos) << drawing;
                ++failed;
            }
        }
        // Shows that the batch really held bad drawings; without one, the status of 1 expected
        // next would have no cause.
        EXPECT_GT(failed, 0);
        EXPECT_EQ(run.status, 1);
        // The summary must agree with the counts made from the table, so a drawing that is skipped
        // or counted twice shows up even if its file looks right.
        EXPECT_NE(run.output.find("lum-export: " + std::to_string(converted) + " converted, " + std::to_string(failed) +
                                  " failed"),
                  std::string::npos)
            << run.output;
        EXPECT_FALSE(anyPartialFile(scratch.path));
    }
}

// A drawing cut short: the loader keeps what it read and marks it damaged.
std::string writeDamagedDrawing(const ScratchDirectory& scratch) {
    // Keeps the first 3000 bytes of a drawing that otherwise loads. The unnamed stream is
    // destroyed at the end of its statement, so the file is flushed and closed before the path is
    // returned.
    const std::string whole = readFile((SHARED_DWG / "mjs-status-AC1009-COMPLEX.DWG").string());
    const std::string path = scratch / "cut.dwg";
    std::ofstream(path, std::ios::binary) << whole.substr(0, 3000);
    return path;
}

// One row of the table below. The arguments member is a plain function pointer, so the lambdas may
// capture nothing and take all they need from their parameters.
struct BadInputCase {
    const char* name;
    // Sets the case up in the scratch directory; returns the arguments after the program.
    std::vector<std::string> (*arguments)(const ScratchDirectory& scratch, const std::string& good);
    // 1 as soon as one drawing or the output fails, even if others convert; a warning alone leaves
    // it 0.
    int status;
    const char* message;       // a line of the output contains it
    const char* producedName;  // an output the good drawing still gives (or "")
};

// No row names a format, and the outputs looked at are PDFs. Where a bad drawing is paired with a
// good one the bad one comes first, except in the damaged case, so the good output proves that the
// batch went on after the failure.
const BadInputCase BAD_INPUTS[] = {
    {"output directory cannot be made",
     [](const ScratchDirectory& s, const std::string& good) {
         // A regular file stands where a parent directory is needed, so file/sub cannot be created
         // by any user, root included.
         std::ofstream(s / "file") << "x";
         return std::vector<std::string>{"-o", s / "file/sub", good, good};
     },
     1, "cannot make the output directory", ""},
    {"output directory not writable",
     [](const ScratchDirectory& s, const std::string& good) {
         // Root writes anywhere a mode allows nothing; /proc takes no new files from anyone.
         if (::geteuid() != 0) {
             // Mode 0500 lets the owner list and enter the directory but not create files in it.
             // The listing right matters too, since the test walks the scratch directory
             // afterwards.
             fs::create_directory(s / "ro");
             ::chmod((s / "ro").c_str(), 0500);
             return std::vector<std::string>{"-o", s / "ro", good, good};
         }
         // The two branches can fail at different steps, one on an existing directory and one on
         // making it, so the row looks only for the words "output directory".
         return std::vector<std::string>{"-o", "/proc/lum-export-test", good, good};
     },
     1, "output directory", ""},
    {"output file cannot be written",
     [](const ScratchDirectory&, const std::string& good) {
         // The expected text ends in a colon and a space: a reason must follow, but its wording is
         // left open.
         return std::vector<std::string>{"-o", "/proc/lum-export-test.pdf", good};
     },
     1, ": cannot write /proc/lum-export-test.pdf: ", ""},
    {"output path is a directory",
     [](const ScratchDirectory& s, const std::string& good) {
         fs::create_directory(s / "x.png");
         return std::vector<std::string>{"-o", s / "x.png", good};
     },
     1, "x.png: cannot write: it is a directory", ""},
    {"drawing is a directory",
     [](const ScratchDirectory& s, const std::string& good) {
         fs::create_directory(s / "folder.dwg");
         return std::vector<std::string>{"-o", s / "out", s / "folder.dwg", good};
     },
     1, "folder.dwg: cannot be read: it is a directory", "out/mjs-status-AC1009-COMPLEX.pdf"},
    {"drawing is a FIFO",
     [](const ScratchDirectory& s, const std::string& good) {
         ::mkfifo((s / "pipe.dwg").c_str(), 0600);
         // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would wait
         // forever. The program has to find out the file type without that.
         return std::vector<std::string>{"-o", s / "out", s / "pipe.dwg", good};
     },
     1, "pipe.dwg: cannot be read: not a regular file", "out/mjs-status-AC1009-COMPLEX.pdf"},
    {"drawing missing",
     [](const ScratchDirectory& s, const std::string& good) {
         return std::vector<std::string>{"-o", s / "out", s / "gone.dwg", good};
     },
     1, "gone.dwg: cannot be read: No such file or directory", "out/mjs-status-AC1009-COMPLEX.pdf"},
    {"not a drawing",
     [](const ScratchDirectory& s, const std::string& good) {
         // The name ends in .dwg, so only the content can give the drawing away.
         std::ofstream(s / "text.dwg") << "hello, this is no drawing at all";
         return std::vector<std::string>{"-o", s / "out", s / "text.dwg", good};
     },
     1, "text.dwg: not a DWG file", "out/mjs-status-AC1009-COMPLEX.pdf"},
    {"damaged drawing among good ones",
     [](const ScratchDirectory& s, const std::string& good) {
         // The damaged drawing is the one whose output is checked: cut.dwg must still give
         // out/cut.pdf.
         return std::vector<std::string>{"-o", s / "out", good, writeDamagedDrawing(s)};
     },
     0, "cut.dwg: warning: damaged drawing, converted in part", "out/cut.pdf"},
};

TEST(LumExport, BadInputsGiveTheirMessageAndStatus) {
    const std::string good = (SHARED_DWG / "mjs-status-AC1009-COMPLEX.DWG").string();
    if (!fs::exists(good)) GTEST_SKIP() << "no shared drawings";
    for (const BadInputCase& c : BAD_INPUTS) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        // The arguments call also creates the files of the case, so it must run before the program
        // starts, which the nesting ensures.
        const ProgramRun run = runExport(c.arguments(scratch, good));
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        if (*c.producedName) {
            EXPECT_TRUE(looksLike(scratch / c.producedName, "pdf")) << c.producedName;
        }
        EXPECT_FALSE(anyPartialFile(scratch.path));
    }
}

TEST(LumExport, StopSignalMidBatchLeavesNoPartialOutput) {
    if (!fs::exists(BIG_DRAWING)) GTEST_SKIP() << "no big drawing";
    ScratchDirectory scratch;
    // Six names of the big drawing, two at a time: the SVG surface's file exists while drawing.
    std::vector<std::string> args = {LUM_EXPORT, "-j", "2", "--format", "svg", "-o", scratch / "out"};
    // Links give the one big file six names, and so six outputs, without copying it.
    for (int i = 0; i < 6; ++i) {
        const std::string link = scratch / ("big" + std::to_string(i) + ".dwg");
        fs::create_symlink(BIG_DRAWING, link);
        args.push_back(link);
    }
    const pid_t pid = startProgram(args, scratch / "log");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool partial = false;
    while (!partial && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The program makes the out directory itself, so it may not exist yet, and walking a
        // missing directory would throw.
        partial = fs::exists(scratch / "out") && anyPartialFile(scratch / "out");
    }
    ASSERT_TRUE(partial) << "no output was begun";
    ::kill(pid, SIGINT);
    // Partial files can only be judged once the program has ended, as it may still be removing
    // them after the signal.
    const int status = waitProgram(pid);
    // 130 is 128 + 2, the shell's convention for a program ended by SIGINT, which is signal 2.
    EXPECT_EQ(status, 130);
    EXPECT_NE(readFile(scratch / "log").find("stopped"), std::string::npos) << readFile(scratch / "log");
    EXPECT_FALSE(anyPartialFile(scratch.path));
    int complete = 0;
    // Whatever bears a final name must be a whole SVG; drawings finished before the signal may
    // stay.
    for (const auto& e : fs::directory_iterator(scratch / "out")) {
        EXPECT_TRUE(looksLike(e.path().string(), "svg")) << e.path();
        ++complete;
    }
    // With all six complete, the signal would have come too late to test anything.
    EXPECT_LT(complete, 6);
}

TEST(LumExport, DrawingsOfOneNameFromTwoFoldersGiveTwoOutputs) {
    const std::string good = (SHARED_DWG / "mjs-status-AC1009-COMPLEX.DWG").string();
    if (!fs::exists(good)) GTEST_SKIP() << "no shared drawings";
    ScratchDirectory scratch;
    fs::create_directories(scratch / "a");
    fs::create_directories(scratch / "b");
    fs::copy_file(good, scratch / "a/plan.dwg");
    // A different drawing under the same name, so that the last check can tell the two outputs
    // apart.
    fs::copy_file((SHARED_DWG / "mjs-AC1009-entity-circle-CIRCLE1.DWG"), scratch / "b/plan.dwg");
    const ProgramRun run = runExport(
        {"--format", "svg", "-o", scratch / "out", scratch / "a/plan.dwg", scratch / "b/plan.dwg"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(looksLike(scratch / "out/plan.svg", "svg"));
    EXPECT_TRUE(looksLike(scratch / "out/plan-2.svg", "svg"));
    EXPECT_NE(readFile(scratch / "out/plan.svg"), readFile(scratch / "out/plan-2.svg"));
}

struct UsageCase {
    std::vector<std::string> args;
    int status;
    const char* message;
};

// Usage errors give 2, apart from the 1 of a failed drawing. The a.dwg named here is never
// created, so the complaint must be about the options and not the missing file.
TEST(LumExport, OptionsAndUsageErrors) {
    const UsageCase cases[] = {
        {{"--help"}, 0, "Usage: lum-export [options] DRAWING..."},
        {{"--version"}, 0, "lum-export 0."},
        {{}, 2, "no drawing given"},
        {{"--frobnicate", "a.dwg"}, 2, "unknown option --frobnicate"},
        {{"a.dwg", "-o"}, 2, "-o needs a value"},
        {{"--format", "gif", "a.dwg"}, 2, "--format needs svg, pdf or png"},
        {{"--size", "0x100", "a.dwg"}, 2, "--size needs WxH"},
        {{"--size", "20000x100", "a.dwg"}, 2, "--size needs WxH"},
        {{"--page", "B5", "a.dwg"}, 2, "--page needs A4"},
        {{"--colours", "rainbow", "a.dwg"}, 2, "--colours needs aci, screen or mono"},
        {{"--background", "grey", "a.dwg"}, 2, "--background needs white, black or none"},
        {{"--view", "under", "a.dwg"}, 2, "--view needs top"},
        {{"--space", "outer", "a.dwg"}, 2, "--space needs model or paper"},
        {{"-j", "0", "a.dwg"}, 2, "-j needs a number of jobs"},
        {{"--line-width", "-1", "a.dwg"}, 2, "--line-width needs a width"},
        {{"-o", "x.png", "--format", "pdf", "a.dwg"}, 2, "name different formats"},
        {{"--pages", "layers", "a.dwg"}, 2, "--pages needs blocks"},
        {{"--pages", "blocks", "-o", "x.svg", "a.dwg"}, 2, "--pages blocks makes PDF pages only"},
    };
    for (const UsageCase& c : cases) {
        const ProgramRun run = runExport(c.args);
        EXPECT_EQ(run.status, c.status) << run.output;
        // The messages are matched in part, so "lum-export 0." holds for any minor version.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace lum::exporting
