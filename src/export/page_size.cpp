/*
 * Turns the text of a paper size into millimetres: a table of names is tried first, then two
 * numbers joined by an x and ending in mm, and text that fits neither gives nothing.
 */
#include "export/page_size.h"

#include <array>
#include <cctype>
#include <charconv>
#include <string>

namespace lum::exporting {
namespace {

struct NamedPage {
    std::string_view name;
    PageSize size;
};
constexpr std::array<NamedPage, 6> NAMED_PAGES = {{{"a4", {210, 297}},
                                                   {"a3", {297, 420}},
                                                   {"a2", {420, 594}},
                                                   {"a1", {594, 841}},
                                                   {"a0", {841, 1189}},
                                                   {"letter", {215.9, 279.4}}}};
// Larger pages than this are refused (the renderer's grid is bounded): 5 m.
constexpr double MAX_PAGE_MM = 5000.0;

// from_chars takes neither leading blanks nor a plus sign, and the check on end refuses anything
// left over: 210 passes, 210a does not. Written as !(value > 0), the test also refuses a NaN,
// which from_chars can parse.
std::optional<double> parseMillimetres(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value > 0) || value > MAX_PAGE_MM)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<PageSize> parsePageSize(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedPage& page : NAMED_PAGES)
        if (folded == page.name) return page.size;
    // WxHmm
    if (folded.size() < 3 || !folded.ends_with("mm")) return std::nullopt;
    // For 100x50.5mm this leaves 100x50.5, split at the first x into 100 and 50.5; a second x
    // stays in the height and fails there.
    const std::string_view dims = std::string_view(folded).substr(0, folded.size() - 2);
    const size_t x = dims.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto w = parseMillimetres(dims.substr(0, x)), h = parseMillimetres(dims.substr(x + 1));
    if (!w || !h) return std::nullopt;
    // Kept as given; the orientation option turns it.
    return PageSize{*w, *h};
}

}  // namespace lum::exporting
