// lum-export's command line: the options into an export request, or the usage error.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "export/export_options.h"

namespace lum::programs {

struct ExportRequest {
    exporting::ExportOptions options;
    std::vector<std::string> drawings;
    std::string output;         // -o; empty: the current directory
    bool outputIsFile = false;  // one drawing and an output named with a format's extension
    int jobs = 0;               // 0: one per core
};

struct UsageError {
    std::string message;
};
enum class InfoRequest { Help, Version };

using ParsedArguments = std::variant<ExportRequest, UsageError, InfoRequest>;

ParsedArguments parseExportArguments(const std::vector<std::string>& args);

// The format an output name's extension names (.svg, .pdf, .png, case folded), if any.
std::optional<exporting::OutputFormat> formatOfName(const std::string& name);
const char* formatExtension(exporting::OutputFormat format);

}  // namespace lum::programs
