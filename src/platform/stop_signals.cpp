#include "platform/stop_signals.h"

namespace lum::platform {

namespace {

constexpr int STOP_SIGNALS[3] = {SIGINT, SIGTERM, SIGHUP};

// The one mutable global of the program: a signal handler can reach nothing else, and may only
// store to a volatile sig_atomic_t to stay async-signal-safe.
volatile std::sig_atomic_t stopSignalSeen = 0;

extern "C" void noteStopSignal(int) { stopSignalSeen = 1; }

}  // namespace

StopSignals::StopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // reads and writes under way go on; the poll sees the flag
    for (int i = 0; i < 3; ++i) sigaction(STOP_SIGNALS[i], &action, &previous_[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previousFileSize_);
}

StopSignals::~StopSignals() {
    for (int i = 0; i < 3; ++i) sigaction(STOP_SIGNALS[i], &previous_[i], nullptr);
    sigaction(SIGXFSZ, &previousFileSize_, nullptr);
}

bool StopSignals::requested() const { return stopSignalSeen != 0; }

}  // namespace lum::platform
