// lum-export: drawings out as SVG, PDF or PNG, one drawing or a whole folder at once.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

#include "command_line/program_options.h"
#include "export/drawing_export.h"
#include "programs/export_arguments.h"
#include "programs/export_batch.h"
#include "platform/dos.h"
#include "platform/fake_backend.h"
#include "shell/program_files.h"
#include "shell/settings.h"

namespace {

namespace fs = std::filesystem;
using namespace lum;

// Written by hand, so option names, limits and defaults must be kept in step with
// parseExportArguments and ExportOptions. The parser also takes spellings that are not listed
// here, such as --colors and the view names plan and opened.
constexpr const char* USAGE = R"(Usage: lum-export [options] DRAWING...

Writes each drawing as the viewer shows it on opening (its space, 2D or 3D, zoomed to its
extents) as SVG, PDF or PNG. Exit status 0 when every drawing was converted, 1 when any
failed, 2 for a usage error.

Output:
  -o OUT               one drawing: a file whose extension names the format (.svg .pdf .png),
                       or a directory; several drawings: a directory (created when missing),
                       each drawing giving NAME.FORMAT; default the current directory
  --format FMT         svg, pdf or png (default pdf, or the extension of -o)
  --size WxH           PNG size and SVG viewBox in pixels (default 1920x1440)
  --page SIZE          PDF page: A4 A3 A2 A1 A0 letter or WxHmm (default A4)
  --portrait, --landscape
                       the PDF page's orientation (default by the drawing's aspect)
  --margin MM          PDF page margin (default 10)
  --pages blocks       PDF: after the drawing's page one page per named block, titled with
                       its name (a block catalogue)
View:
  --view NAME          top, front, back, left (side), right (other-side), iso
  --space SPACE        model or paper (default the space the drawing opens in)
  --hide-layer NAME    leave that layer out (repeatable)
  --no-shx             texts in the vector font
  --fill               solids and traces filled (default outlined, as on screen)
  --fonts DIR          SHX font directory (default the one of lum.ini, else fonts/ beside
                       the program)
Colours:
  --colours SCHEME     aci (each colour number's standard RGB, colour 7 the ink), screen (the
                       viewer's 16 colours, on its background) or mono (one ink)
  --background BG      white, black or none (transparent PNG and SVG); default white
  --line-width W       mm for PDF, px otherwise (default 0.25 mm, 1 px)
  --no-antialias       PNG pixels drawn without anti-aliasing
Batch:
  -j N, --jobs N       drawings converted at once (default the number of cores)
  --help, --version
)";

constexpr command_line::ProgramUsage PROGRAM_USAGE{"lum-export", USAGE, ""};

// The resource directory (ending in '/') and the SHX font directory, found as the viewer finds
// them: the resources beside the program in a build tree or in ../share/lum once installed, the
// fonts of lum.ini (read as the viewer reads it), else fonts/ of the resources.
struct ProgramFiles {
    std::string resources;
    std::string fontDirectory;
};
// Runs once in the parent, before any child is started.
ProgramFiles programFiles() {
    // Declared before dos, which is built on it, and so destroyed after it.
    platform::FakeBackend backend;  // the host file system seen through Dos needs a back end
    platform::Dos dos(backend);
    const std::string program = dos.programPath();
    ProgramFiles files{shell::resourceDirectory(dos, program), {}};
    // The resource directory already ends in '/', so plain joining gives a valid path, itself
    // ending in '/'.
    const std::string fallback = files.resources + "fonts/";
    shell::SettingsBlock settings;
    shell::readSettings(dos, shell::settingsFilePath(dos, program), settings, fallback);
    const std::string_view fonts = settings.fontDirectoryText();
    // The text is a view, so it is copied into a string before the local settings go away. With no
    // directory in the settings, the fallback is used.
    files.fontDirectory = fonts.empty() ? fallback : std::string(fonts);
    return files;
}

// Drops the folders and the last extension only: "a/plan.v2.dwg" gives "plan.v2".
std::string drawingStem(const std::string& drawing) { return fs::path(drawing).stem().string(); }

}  // namespace

// Parses, answers help and usage errors, finds the resources, pairs each drawing with an output
// path, then runs the batch and turns its counts into the exit status. Output problems that can be
// seen beforehand end the program with status 1 before any drawing is converted.
int main(int argc, char** argv) {
    const programs::ParsedArguments parsed = programs::parseExportArguments(
        std::vector<std::string>(argv + 1, argv + argc));
    // Answered before the resources are looked up, so help needs neither fonts nor settings. -h
    // and --help arrive as one value, so the long spelling is passed on.
    if (const auto* info = std::get_if<programs::InfoRequest>(&parsed))
        return *command_line::answerStandardOption(PROGRAM_USAGE,
                                                   *info == programs::InfoRequest::Help ? "--help" : "--version");
    if (const auto* usage = std::get_if<programs::UsageError>(&parsed))
        return command_line::usageError(PROGRAM_USAGE, usage->message);
    // The other two alternatives have returned by now, so std::get cannot throw. The request is a
    // copy because parsed is const and the font directory may still be filled in.
    programs::ExportRequest request = std::get<programs::ExportRequest>(parsed);

    const ProgramFiles files = programFiles();
    // A directory given with --fonts wins over the one from the settings.
    if (request.options.fontDirectory.empty()) request.options.fontDirectory = files.fontDirectory;
    // Read once here; the forked children use their inherited copy of the memory, so the vector
    // must live until the batch returns.
    const std::vector<uint8_t> vectorFont = exporting::readVectorFontFile(files.resources + "lum.vf");

    std::vector<programs::BatchJob> jobs;
    const std::string extension = programs::formatExtension(request.options.format);
    std::error_code error;
    if (request.outputIsFile) {
        // A finished file could not be renamed over a directory, so this is refused before any
        // work is spent on it.
        if (fs::is_directory(request.output, error)) {
            std::cerr << request.output << ": cannot write: it is a directory\n";
            return 1;
        }
        const fs::path parent = fs::path(request.output).parent_path();
        // A bare name such as plan.pdf has an empty parent path, and then there is no directory to
        // make.
        if (!parent.empty()) fs::create_directories(parent, error);
        jobs.push_back({request.drawings[0], request.output});
    } else {
        const std::string out = request.output.empty() ? "." : request.output;
        fs::create_directories(out, error);
        // Whether the directory exists now is what decides, because create_directories also
        // returns false when it was already there.
        if (!fs::is_directory(out)) {
            std::cerr << out << ": cannot make the output directory" << (error ? ": " + error.message() : "") << '\n';
            return 1;
        }
        // Adding or renaming an entry in a directory needs both write and search permission on it.
        // Checking once here gives one message instead of a failure for each drawing.
        if (::access(out.c_str(), W_OK | X_OK) != 0) {
            std::cerr << out << ": cannot write into the output directory\n";
            return 1;
        }
        // Drawings of one name from different folders: the second gives NAME-2, and so on.
        std::map<std::string, int> taken;
        for (const std::string& drawing : request.drawings) {
            std::string stem = drawingStem(drawing);
            if (const int n = ++taken[stem]; n > 1) stem += "-" + std::to_string(n);
            // The extension is appended rather than replaced, so the stem "plan.v2" gives
            // "plan.v2.pdf" and keeps its inner dot.
            jobs.push_back({drawing, (fs::path(out) / (stem + "." + extension)).string()});
        }
    }

    // hardware_concurrency may return 0 when the number is unknown; one job at a time is used
    // then.
    const int jobsAtOnce = request.jobs > 0 ? request.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    const auto start = std::chrono::steady_clock::now();
    // The bar is drawn on stderr, descriptor 2, so that is the stream tested for being a terminal;
    // redirected output gets no control characters.
    const programs::BatchResult result = programs::runExportBatch(jobs, request.options, vectorFont, jobsAtOnce,
                                                                  jobs.size() > 1 && ::isatty(2));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A single drawing that runs to its end prints no summary; its exit status and any failure
    // line say enough.
    if (jobs.size() > 1 || result.stopped) {
        char line[160];
        std::snprintf(line, sizeof line, "%s: %d converted, %d failed%s, %.2f s", PROGRAM_USAGE.program.data(),
                      result.converted, result.failed, result.stopped ? ", stopped" : "", seconds);
        std::cerr << line << '\n';
    }
    // Takes precedence over failures. 130 is the shell's convention for an interrupted program,
    // 128 plus SIGINT's number 2, and is returned whichever stop signal came.
    if (result.stopped) return 130;
    return result.failed > 0 ? 1 : 0;
}
