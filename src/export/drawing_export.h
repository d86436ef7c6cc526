// One drawing out to one file: loaded with the loader, viewed as the viewer opens it (its space
// rule, 2D or 3D, zoom to extents) or as the options ask, walked by the renderer into a cairo
// surface of the format asked for.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "export/export_options.h"

namespace lum::exporting {

enum class ExportStatus : uint8_t {
    Converted,
    ConvertedInPart,  // the loader found the drawing damaged and kept what it could read
    Failed,
};

struct ExportOutcome {
    ExportStatus status = ExportStatus::Failed;
    std::string message;    // why it failed, or the warning of a damaged drawing
    uint64_t segments = 0;  // segments drawn
};

// Writes the drawing at drawingPath to outputPath (created or replaced) in options.format.
// vectorFont: lum.vf after its 4 header bytes (texts without an SHX font); may be empty.
ExportOutcome exportDrawing(const std::string& drawingPath, const std::string& outputPath, const ExportOptions& options,
                            std::span<const uint8_t> vectorFont);

// lum.vf's data after its header, or empty when the file cannot be read.
std::vector<uint8_t> readVectorFontFile(const std::string& path);

}  // namespace lum::exporting
