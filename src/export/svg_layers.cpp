#include "export/svg_layers.h"

#include <algorithm>
#include <cstdio>

namespace lum::exporting {
namespace {

constexpr std::string_view PATH_OPEN = "<path ";
constexpr std::string_view DEFINITIONS_OPEN = "<defs";
constexpr std::string_view DEFINITIONS_CLOSE = "</defs";
constexpr std::string_view CLIP_OPEN = "<clipPath";
constexpr std::string_view CLIP_CLOSE = "</clipPath";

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

void SvgLayerFilter::write(std::string_view piece) {
    // Only a tag cut by the end of a piece is copied, to be passed with the next one.
    std::string joined;
    if (!pending_.empty()) {
        joined = std::move(pending_) + std::string(piece);
        pending_.clear();
        piece = joined;
    }
    size_t at = 0;
    while (at < piece.size()) {
        const size_t lt = piece.find('<', at);
        if (lt == std::string_view::npos) {
            passText(piece.substr(at));
            at = piece.size();
            break;
        }
        passText(piece.substr(at, lt - at));
        at = lt;
        const size_t gt = piece.find('>', lt);
        if (gt == std::string_view::npos) break;
        pass(piece.substr(lt, gt + 1 - lt));
        at = gt + 1;
    }
    pending_.assign(piece.substr(at));
}

void SvgLayerFilter::endDocument(bool last) {
    passText(pending_);
    pending_.clear();
    const size_t tail = std::min(held_.find('<'), held_.size());
    if (!last) {
        if (!inHead_) tail_ = held_.substr(tail);
        held_.erase(tail);  // the tail; its white space stays
    } else if (!inHead_ || firstDocument_) {
        writeHeldClosing();
    } else {
        // A last document without a path: its tail went with its head; the one before's ends it.
        out_.write(held_.data(), std::streamsize(held_.size()));
        close();
        out_.write(tail_.data(), std::streamsize(tail_.size()));
    }
    if (!inHead_) firstDocument_ = false;
    inHead_ = true;
}

// Text or a tag other than a stroke's path: the head's is written in the first document only,
// and what follows a path is held until it is known to lie between paths.
void SvgLayerFilter::passText(std::string_view text) {
    if (text.empty()) return;
    if (inHead_) {
        if (firstDocument_) out_.write(text.data(), std::streamsize(text.size()));
    } else {
        held_.append(text);
    }
}

void SvgLayerFilter::pass(std::string_view tag) {
    const bool selfClosed = tag.ends_with("/>");
    if (tag.starts_with(DEFINITIONS_OPEN) || tag.starts_with(CLIP_OPEN)) {
        if (!selfClosed) ++definitions_;
    } else if (tag.starts_with(DEFINITIONS_CLOSE) || tag.starts_with(CLIP_CLOSE)) {
        if (definitions_ > 0) --definitions_;
    } else if (definitions_ == 0 && tag.starts_with(PATH_OPEN)) {
        const uint16_t layer = paths_ < pathLayers_.size() ? pathLayers_[paths_] : openLayer_;
        ++paths_;
        inHead_ = false;
        // Anything but white space between two paths ends the group.
        if (held_.find('<') != std::string::npos) writeHeldClosing();
        out_.write(held_.data(), std::streamsize(held_.size()));
        held_.clear();
        if (!groupOpen_ || layer != openLayer_) open(layer);
        out_.write(tag.data(), std::streamsize(tag.size()));
        return;
    }
    passText(tag);
}

// What is held, the open group closed after its leading white space.
void SvgLayerFilter::writeHeldClosing() {
    const size_t tag = std::min(held_.find('<'), held_.size());
    out_.write(held_.data(), std::streamsize(tag));
    close();
    out_.write(held_.data() + tag, std::streamsize(held_.size() - tag));
    held_.clear();
}

void SvgLayerFilter::open(uint16_t layer) {
    close();
    const std::string name = layer < layerNames_.size() ? layerNames_[layer] : std::to_string(layer);
    out_ << "<g id=\"layer-" << layer << "\" class=\"layer\"><title>" << xmlEscaped(name) << "</title>\n";
    groupOpen_ = true;
    openLayer_ = layer;
}

void SvgLayerFilter::close() {
    if (groupOpen_) out_ << "</g>\n";
    groupOpen_ = false;
}

}  // namespace lum::exporting
