// lum-export's batch: each drawing converted in a child process of its own (at most `jobs` at
// a time) into a temporary file beside its output, renamed over the output when complete and
// removed otherwise, also when a stop signal ends the batch. On a terminal a progress bar on
// stderr; failures one line each; a summary line for a batch of several drawings.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "export/export_options.h"

namespace lum::programs {

struct BatchJob {
    std::string drawing;
    std::string output;
};

struct BatchResult {
    int converted = 0;
    int failed = 0;
    bool stopped = false;  // a stop signal ended the batch
};

BatchResult runExportBatch(const std::vector<BatchJob>& jobs, const exporting::ExportOptions& options,
                           std::span<const uint8_t> vectorFont, int parallel, bool showProgress);

}  // namespace lum::programs
