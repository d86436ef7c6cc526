/*
 * Runs the conversions as forked child processes from a single-threaded polling loop. Each pass
 * fills the free places with new children, redraws the progress bar and collects at most one child
 * that has ended. A child writes to a temporary file, sends any message through a pipe and reports
 * the outcome by its exit status, from which the parent decides between renaming and removing the
 * file. The list of running children ties process, job, pipe and temporary file together; when a
 * stop is requested, those still in it are killed and their files removed.
 */
#include "programs/export_batch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

#include "export/drawing_export.h"
#include "platform/stop_signals.h"

namespace lum::programs {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A child's exit status: converted, converted in part (a warning), failed.
enum ChildStatus : int { CHILD_CONVERTED = 0, CHILD_FAILED = 1, CHILD_IN_PART = 3 };
// Slept when no child has ended, so it bounds how long a finished child or a stop request waits to
// be noticed.
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(2);
constexpr int BAR_CELLS = 24;
constexpr auto REDRAW_INTERVAL = std::chrono::milliseconds(200);
constexpr size_t SHOWN_NAME_CHARS = 32;

// Has no destructor that cleans up: whoever takes an entry out of the list must close the pipe and
// rename or remove the temporary file.
struct Running {
    pid_t pid = -1;
    size_t job = 0;
    int pipe = -1;  // the child's message
    std::string temporary;
};

// In the output's own directory, so that the later rename stays on one file system. Job 3 of
// process 4711 writing out/plan.pdf uses out/.plan.pdf.part-4711-3; the process number keeps two
// batches apart, the job number two jobs of one batch.
std::string temporaryNameFor(const std::string& output, size_t job) {
    const fs::path path(output);
    std::string name(".");
    name += path.filename().string();
    name += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(job);
    return (path.parent_path() / name).string();
}

// In the child: convert, send the message, end without running the parent's destructors.
[[noreturn]] void runChild(const BatchJob& job, const std::string& temporary, const exporting::ExportOptions& options,
                           std::span<const uint8_t> vectorFont, int pipe) {
    // A forked child inherits the parent's signal handlers; with the default action these signals
    // end the child itself.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
    const exporting::ExportOutcome outcome = exporting::exportDrawing(job.drawing, temporary, options, vectorFont);
    if (!outcome.message.empty()) {
        const std::string& m = outcome.message;
        // A failed write loses the text but not the outcome, which travels in the exit status.
        [[maybe_unused]] const ssize_t written = ::write(pipe, m.data(), m.size());
    }
    ::close(pipe);
    ::_exit(outcome.status == exporting::ExportStatus::Converted         ? CHILD_CONVERTED
            : outcome.status == exporting::ExportStatus::ConvertedInPart ? CHILD_IN_PART
                                                                         : CHILD_FAILED);
}

// End of file comes once every copy of the write end is closed: the parent closes its own right
// after the fork, before a later child could inherit it, and the child's goes when it exits.
std::string readAll(int fd) {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    return text;
}

class ProgressBar {
public:
    ProgressBar(bool shown, size_t total) : shown_(shown), total_(total), start_(Clock::now()) {}

    // Redrawn when a drawing is done, else at most every REDRAW_INTERVAL.
    void draw(size_t done, const std::string& current) {
        if (!shown_) return;
        const Clock::time_point now = Clock::now();
        // A changed count gets past the interval, and so does the first draw after clear(), which
        // resets drawn_.
        if (drawn_ && done == lastDone_ && now - lastDraw_ < REDRAW_INTERVAL) return;
        lastDone_ = done;
        lastDraw_ = now;
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        const double rate = seconds > 0 ? double(done) / seconds : 0;
        // Rounded down: 3 of 10 done gives 24 * 3 / 10 = 7.2, so 7 marks and 17 dots. An empty
        // batch shows a full bar instead of dividing by zero.
        const int filled = total_ ? int(double(BAR_CELLS) * double(done) / double(total_)) : BAR_CELLS;
        std::ostringstream line;
        line << "\r[" << std::string(size_t(filled), '#') << std::string(size_t(BAR_CELLS - filled), '.') << "] "
             << done << '/' << total_ << ' ';
        std::string name = fs::path(current).filename().string();
        // A name of 40 characters is cut to its first 29 plus three dots, 32 in all.
        if (name.size() > SHOWN_NAME_CHARS) name = name.substr(0, SHOWN_NAME_CHARS - 3) + "...";
        line << name;
        char figures[64];
        // Assumes the average rate so far: 5 done in 10 s is 0.5/s, so 4 remaining take 8 s. Until
        // the first drawing is done the rate is 0, and so is the time shown.
        const double left = rate > 0 ? double(total_ - done) / rate : 0;
        std::snprintf(figures, sizeof figures, "  %.1f/s  %.0f s left", rate, std::ceil(left));
        // The escape sequence erases the rest of the line, where a longer previous name would
        // otherwise stay visible.
        line << figures << "\x1b[K";
        std::cerr << line.str() << std::flush;
        drawn_ = true;
    }
    // Clears the bar so that a line can be printed in its place.
    void clear() {
        if (shown_ && drawn_) std::cerr << "\r\x1b[K" << std::flush;
        drawn_ = false;
    }

private:
    bool shown_;
    size_t total_;
    Clock::time_point start_;
    bool drawn_ = false;
    size_t lastDone_ = 0;
    Clock::time_point lastDraw_{};
};

}  // namespace

// Jobs that were killed or not yet started when a stop came count neither as converted nor as
// failed.
BatchResult runExportBatch(const std::vector<BatchJob>& jobs, const exporting::ExportOptions& options,
                           std::span<const uint8_t> vectorFont, int parallel, bool showProgress) {
    BatchResult result;
    platform::StopSignals stop;
    ProgressBar bar(showProgress, jobs.size());
    std::vector<Running> running;
    size_t next = 0, done = 0;
    auto report = [&](const std::string& line) {
        bar.clear();
        std::cerr << line << '\n';
    };

    while ((next < jobs.size() || !running.empty()) && !stop.requested()) {
        // The floor of 1 matters: with no places allowed, no child would start and the outer loop
        // would never end.
        while (next < jobs.size() && running.size() < size_t(std::max(parallel, 1)) && !stop.requested()) {
            const BatchJob& job = jobs[next];
            Running r;
            // Advanced before anything can fail, so a job that cannot start is counted as failed
            // once and not tried again.
            r.job = next++;
            r.temporary = temporaryNameFor(job.output, r.job);
            int fds[2];
            if (::pipe(fds) != 0) {
                report(job.drawing + ": cannot start: no pipe");
                ++result.failed;
                ++done;
                continue;
            }
            // Text still buffered at the fork would exist in both processes and could be printed
            // twice.
            std::cout.flush();
            std::cerr.flush();
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fds[0]);
                runChild(job, r.temporary, options, vectorFont, fds[1]);
            }
            ::close(fds[1]);
            if (pid < 0) {
                ::close(fds[0]);
                report(job.drawing + ": cannot start a process");
                ++result.failed;
                ++done;
                continue;
            }
            r.pid = pid;
            r.pipe = fds[0];
            running.push_back(r);
        }
        // New children are appended and removal keeps the order, so the front is the one running
        // longest.
        bar.draw(done, running.empty() ? std::string() : jobs[running.front().job].drawing);

        int status = 0;
        // WNOHANG returns 0 while all children are still running, so the loop can go on drawing
        // and checking for a stop. After a child is collected there is no sleep, and its place is
        // refilled at once.
        const pid_t ended = ::waitpid(-1, &status, WNOHANG);
        if (ended <= 0) {
            std::this_thread::sleep_for(POLL_INTERVAL);
            continue;
        }
        for (size_t k = 0; k < running.size(); ++k) {
            if (running[k].pid != ended) continue;
            // A copy, because erasing the entry would invalidate a reference to it.
            const Running r = running[k];
            running.erase(running.begin() + std::ptrdiff_t(k));
            std::string message = readAll(r.pipe);
            // The child wrote the temporary file: the user knows the output's own name.
            for (size_t at; (at = message.find(r.temporary)) != std::string::npos;)
                message.replace(at, r.temporary.size(), jobs[r.job].output);
            ::close(r.pipe);
            const BatchJob& job = jobs[r.job];
            // A child ended by a signal has no exit status; -1 matches none of the ChildStatus
            // values and leads to the failure branch.
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::error_code error;
            if (code == CHILD_CONVERTED || code == CHILD_IN_PART) {
                // rename replaces an existing output in one step, so a reader finds the old file
                // or the complete new one, never a half-written one.
                fs::rename(r.temporary, job.output, error);
                if (error) {
                    fs::remove(r.temporary, error);
                    report(job.drawing + ": cannot write " + job.output + ": " + error.message());
                    ++result.failed;
                } else {
                    if (code == CHILD_IN_PART) report(job.drawing + ": warning: " + message);
                    ++result.converted;
                }
            } else {
                fs::remove(r.temporary, error);
                // The child's own message comes first; a crash usually leaves none, and then the
                // signal's number is given.
                const std::string reason = !message.empty() ? message
                                           : WIFSIGNALED(status)
                                               ? "stopped by signal " + std::to_string(WTERMSIG(status))
                                               : "failed";
                report(job.drawing + ": " + reason);
                ++result.failed;
            }
            ++done;
            break;
        }
    }
    if (stop.requested()) {
        result.stopped = true;
        // All are killed before the first wait, so they end side by side. Each is waited for
        // before its file is removed, since a child still alive could write it again.
        for (const Running& r : running) ::kill(r.pid, SIGKILL);
        for (const Running& r : running) {
            int status = 0;
            ::waitpid(r.pid, &status, 0);
            ::close(r.pipe);
            std::error_code error;
            fs::remove(r.temporary, error);
        }
    }
    bar.clear();
    return result;
}

}  // namespace lum::programs
