// SIGINT, SIGTERM and SIGHUP asking the viewer to end: while a StopSignals lives, each of them
// only sets a flag, which the back ends report as a quit request at their next poll, so the run
// ends as a closed window ends it (settings written, display-list file removed). SIGXFSZ is
// ignored meanwhile, so a file-size limit fails a write (as a full disk does) instead of ending
// the run.
#pragma once

#include <csignal>

namespace lum::platform {

class StopSignals {
public:
    StopSignals();   // installs the handler for the three signals
    ~StopSignals();  // puts back what was there before
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True once one of the signals arrived (since any StopSignals was made).
    bool requested() const;

private:
    struct sigaction previous_[3];
    struct sigaction previousFileSize_;
};

}  // namespace lum::platform
