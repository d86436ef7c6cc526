#include "export/svg_layers.h"

#include <cstdio>
#include <map>

namespace lum::exporting {
namespace {

constexpr std::string_view PATH_OPEN = "<path ";
constexpr std::string_view ELEMENT_CLOSE = "/>";

struct Span {
    size_t begin, end;  // the element, its line end included
};

}  // namespace

std::string xmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                if (byte >= 0x80 || byte < 0x20) {
                    char reference[12];
                    // Control characters are not allowed in XML at all: shown as '?'.
                    if (byte < 0x20) out += '?';
                    else {
                        std::snprintf(reference, sizeof reference, "&#x%X;", byte);
                        out += reference;
                    }
                } else {
                    out += c;
                }
        }
    }
    return out;
}

bool writeGroupedByLayer(std::ostream& out, std::string_view svg, std::span<const uint16_t> pathLayers,
                         const std::vector<std::string>& layerNames) {
    auto unchanged = [&] {
        out.write(svg.data(), std::streamsize(svg.size()));
        return false;
    };
    std::vector<Span> paths;
    for (size_t at = svg.find(PATH_OPEN); at != std::string_view::npos; at = svg.find(PATH_OPEN, at)) {
        const size_t close = svg.find(ELEMENT_CLOSE, at);
        if (close == std::string_view::npos) return unchanged();
        size_t end = close + ELEMENT_CLOSE.size();
        if (end < svg.size() && svg[end] == '\n') ++end;
        paths.push_back({at, end});
        at = end;
    }
    if (paths.empty() || paths.size() != pathLayers.size()) return unchanged();
    // Anything between the paths but line ends would be moved out of its place: leave it be.
    for (size_t i = 1; i < paths.size(); ++i)
        if (paths[i].begin != paths[i - 1].end) return unchanged();

    std::vector<uint16_t> order;
    std::map<uint16_t, std::vector<size_t>> byLayer;
    for (size_t i = 0; i < paths.size(); ++i) {
        auto& list = byLayer[pathLayers[i]];
        if (list.empty()) order.push_back(pathLayers[i]);
        list.push_back(i);
    }
    auto write = [&](std::string_view text) { out.write(text.data(), std::streamsize(text.size())); };
    write(svg.substr(0, paths.front().begin));
    for (const uint16_t layer : order) {
        const std::string name = layer < layerNames.size() ? layerNames[layer] : std::to_string(layer);
        write("<g id=\"layer-" + std::to_string(layer) + "\" class=\"layer\"><title>" + xmlEscaped(name) +
              "</title>\n");
        for (const size_t i : byLayer[layer]) write(svg.substr(paths[i].begin, paths[i].end - paths[i].begin));
        write("</g>\n");
    }
    write(svg.substr(paths.back().end));
    return true;
}

}  // namespace lum::exporting
