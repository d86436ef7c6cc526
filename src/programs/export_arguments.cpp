/*
 * Turns the command-line words into an ExportRequest, a usage error or a request for help or
 * version, in one pass from left to right. Each option writes straight into the request's
 * ExportOptions, and the first bad one ends the parse with a message. Values that depend on
 * several options, namely the output format, whether the output is a file, and the screen
 * background, are settled after the loop, so the order of options doesn't matter for them. Names
 * are looked up in small constant tables with the case folded, and formatOfName uses the same
 * format table for file extensions.
 */
#include "programs/export_arguments.h"

#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

#include "export/page_size.h"

namespace lum::programs {
namespace {

using exporting::Background;
using exporting::ColourScheme;
using exporting::OutputFormat;
using exporting::SpaceChoice;
using exporting::ViewChoice;

// Outputs larger than this across are refused: the renderer's grid is int16.
constexpr int MAX_SIZE_PX = 16000;
// The -j error message spells this limit out, as the --size message does with 16000, so a changed
// limit needs its message changed too.
constexpr int MAX_JOBS = 256;

// std::tolower is undefined for negative values, which a plain char may hold for bytes above 127,
// hence the cast to unsigned char.
std::string folded(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Succeeds when the whole text is one number: "12" passes, while "12mm", " 12", "+12" and an empty
// text fail, and so does a number that doesn't fit T. With trailing characters the value has
// already been changed when false comes back, so callers must give up the parse then.
template <typename T>
bool parseNumber(std::string_view text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

template <typename E>
struct Named {
    std::string_view name;
    E value;
};
// Folds the user's text but not the table's names, so a table entry with a capital letter would
// never match.
template <typename E, size_t N>
std::optional<E> byName(const std::array<Named<E>, N>& table, std::string_view text) {
    const std::string f = folded(text);
    for (const auto& row : table)
        if (row.name == f) return row.value;
    return std::nullopt;
}

constexpr std::array<Named<OutputFormat>, 3> FORMATS = {
    {{"svg", OutputFormat::Svg}, {"pdf", OutputFormat::Pdf}, {"png", OutputFormat::Png}}};
constexpr std::array<Named<ColourScheme>, 3> COLOURS = {
    {{"aci", ColourScheme::Aci}, {"screen", ColourScheme::Screen}, {"mono", ColourScheme::Mono}}};
constexpr std::array<Named<Background>, 3> BACKGROUNDS = {
    {{"white", Background::White}, {"black", Background::Black}, {"none", Background::None}}};
constexpr std::array<Named<SpaceChoice>, 2> SPACES = {{{"model", SpaceChoice::Model}, {"paper", SpaceChoice::Paper}}};
// The viewer's menu names (side, other-side) beside the usual ones.
constexpr std::array<Named<ViewChoice>, 10> VIEWS = {{{"top", ViewChoice::Top},
                                                      {"plan", ViewChoice::Top},
                                                      {"back", ViewChoice::Back},
                                                      {"left", ViewChoice::Left},
                                                      {"side", ViewChoice::Left},
                                                      {"front", ViewChoice::Front},
                                                      {"right", ViewChoice::Right},
                                                      {"other-side", ViewChoice::Right},
                                                      {"iso", ViewChoice::Iso},
                                                      {"opened", ViewChoice::AsOpened}}};

// "1920X1440" has its x at index 4 and gives 1920 and 1440. Folding keeps the length, so the index
// found in the folded copy also holds for the original text. A second x, as in "10x20x30", leaves
// "20x30" for the height, which parseNumber refuses.
bool parseSize(std::string_view text, int& w, int& h) {
    const size_t x = folded(text).find('x');
    if (x == std::string_view::npos) return false;
    return parseNumber(text.substr(0, x), w) && parseNumber(text.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= MAX_SIZE_PX && h <= MAX_SIZE_PX;
}

}  // namespace

// The switch has no default, so that a compiler can warn when a new format is left out; the last
// return serves a value outside the enumeration.
const char* formatExtension(OutputFormat format) {
    switch (format) {
        case OutputFormat::Svg: return "svg";
        case OutputFormat::Pdf: return "pdf";
        case OutputFormat::Png: return "png";
    }
    return "pdf";
}

std::optional<OutputFormat> formatOfName(const std::string& name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a directory: "out.d/plan" has no extension, and
    // "out.pdf/" counts as a directory too.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    return byName(FORMATS, std::string_view(name).substr(dot + 1));
}

ParsedArguments parseExportArguments(const std::vector<std::string>& args) {
    ExportRequest request;
    exporting::ExportOptions& o = request.options;
    std::optional<OutputFormat> format;
    bool backgroundGiven = false, optionsDone = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options and drawings may be mixed. A lone "-" is shorter than two characters and so
        // counts as a drawing, as does everything after "--".
        if (optionsDone || arg.size() < 2 || arg[0] != '-') {
            request.drawings.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsDone = true;
            continue;
        }
        // Returned at once, so nothing after it is checked, but an error in an earlier option has
        // already won.
        if (arg == "--help" || arg == "-h") return InfoRequest::Help;
        if (arg == "--version") return InfoRequest::Version;
        if (arg == "--no-shx") {
            o.shxText = false;
            continue;
        }
        if (arg == "--portrait" || arg == "--landscape") {
            o.orientation = arg == "--portrait" ? exporting::Orientation::Portrait : exporting::Orientation::Landscape;
            continue;
        }
        if (arg == "--fill") {
            o.fillSolids = true;
            continue;
        }
        if (arg == "--no-antialias") {
            o.antialias = false;
            continue;
        }
        // Each name here needs its own branch in the chain below: one listed without a branch
        // would fall through to the last else and be read as a number of jobs.
        static constexpr std::array<std::string_view, 16> WITH_VALUE = {
            "--pages",      "-o",           "--format", "--size",  "--page",       "--margin", "--colours", "--colors",
            "--background", "--line-width", "--view",   "--space", "--hide-layer", "--fonts",  "-j",        "--jobs"};
        bool known = false;
        for (std::string_view name : WITH_VALUE) known = known || arg == name;
        if (!known) return UsageError{"unknown option " + arg};
        if (i + 1 >= args.size()) return UsageError{arg + " needs a value"};
        // The next word is taken even if it starts with a dash, so "--margin -5" reaches the range
        // check instead of being reported as an unknown option.
        const std::string& value = args[++i];
        auto bad = [&](std::string_view what) {
            return UsageError{arg + " needs " + std::string(what) + ", not \"" + value + "\""};
        };
        if (arg == "-o") {
            request.output = value;
        } else if (arg == "--format") {
            format = byName(FORMATS, value);
            if (!format) return bad("svg, pdf or png");
        } else if (arg == "--size") {
            if (!parseSize(value, o.widthPx, o.heightPx)) return bad("WxH in pixels (at most 16000 each)");
        } else if (arg == "--page") {
            const auto page = exporting::parsePageSize(value);
            if (!page) return bad("A4, A3, A2, A1, A0, letter or WxHmm");
            o.page = *page;
        } else if (arg == "--margin") {
            // Written as !(x >= 0) because comparisons with NaN are false: x < 0 would let a NaN
            // through. The line width below is checked in the same way.
            if (!parseNumber(value, o.marginMm) || !(o.marginMm >= 0) || o.marginMm > 1000)
                return bad("a margin in mm");
        } else if (arg == "--colours" || arg == "--colors") {
            const auto c = byName(COLOURS, value);
            if (!c) return bad("aci, screen or mono");
            o.colours = *c;
        } else if (arg == "--background") {
            const auto b = byName(BACKGROUNDS, value);
            if (!b) return bad("white, black or none");
            o.background = *b;
            // Remembered because the default background depends on the colour scheme, which may
            // come later on the command line.
            backgroundGiven = true;
        } else if (arg == "--line-width") {
            if (!parseNumber(value, o.lineWidth) || !(o.lineWidth > 0) || o.lineWidth > 100)
                return bad("a width above 0 (mm for PDF, px otherwise)");
        } else if (arg == "--view") {
            const auto v = byName(VIEWS, value);
            if (!v) return bad("top, front, back, left, right or iso");
            o.view = *v;
        } else if (arg == "--space") {
            const auto s = byName(SPACES, value);
            if (!s) return bad("model or paper");
            o.space = *s;
        } else if (arg == "--pages") {
            if (folded(value) != "blocks") return bad("blocks");
            o.blockPages = true;
        } else if (arg == "--hide-layer") {
            o.hiddenLayers.push_back(value);
        } else if (arg == "--fonts") {
            // The directory gets a closing '/' if it lacks one; an empty value stays empty, which
            // main treats as no --fonts at all.
            o.fontDirectory = value.empty() || value.back() == '/' ? value : value + "/";
        } else {  // -j, --jobs
            if (!parseNumber(value, request.jobs) || request.jobs < 1 || request.jobs > MAX_JOBS)
                return bad("a number of jobs from 1 to 256");
        }
    }
    if (request.drawings.empty()) return UsageError{"no drawing given"};
    // With several drawings the output is a directory whatever its name, so "-o out.pdf" is then
    // not read for a format.
    if (request.drawings.size() == 1 && !request.output.empty()) {
        if (const auto named = formatOfName(request.output)) {
            // "--format png -o plan.pdf" stops here, while "--format pdf -o plan.pdf" is accepted.
            if (format && *format != *named)
                return UsageError{"the output's extension and --format name different formats"};
            request.outputIsFile = true;
            format = named;
        }
    }
    o.format = format.value_or(OutputFormat::Pdf);
    // Checked once the format is final, since "-o plan.svg" can set it as well as --format.
    if (o.blockPages && o.format != OutputFormat::Pdf) return UsageError{"--pages blocks makes PDF pages only"};
    // Screen colours come on the viewer's own background unless another is asked for.
    if (o.colours == ColourScheme::Screen && !backgroundGiven) o.background = Background::ViewerDefault;
    return request;
}

}  // namespace lum::programs
