// The order of a split pass's runs against the pass-wide block work budget.
//
// A run's walk depends on the work of the runs before it only through the budget's tests. A run
// is walked as soon as a thread is free, with a guess of that work: the exact work when every
// run before it stands, the budget used up when that is known or likely, else none. The runs are
// then checked in list order against the work before them: a walk that cannot differ from the
// walk with the exact work stands, any other is walked again with the exact work. The result is
// the one-thread walk's, whatever the guesses and the order the threads walk in.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace lum::render {

// The pass-wide block work (MIN_PASS_BLOCK_WORK): its record and text part, and the vertices.
struct BlockWork {
    int64_t blockWork = 0;
    uint64_t vertices = 0;
    BlockWork operator+(const BlockWork& o) const { return {blockWork + o.blockWork, vertices + o.vertices}; }
    bool operator==(const BlockWork&) const = default;
    bool below(int64_t limit) const;
};

// Whether a run walked after `assumed` (its own work then `own`) is the run walked after
// `before`: the same work before it, every test of the budget passed in both walks, or failed in
// both (the work only grows, so once used up, it stays so).
bool walkStands(BlockWork assumed, BlockWork own, BlockWork before, int64_t limit);

// What the walk of one run gives: its own work and whether it ended before its last chunk (a
// damaged chunk or record, which ends the pass there).
struct RunWalked {
    BlockWork own;
    bool endedEarly = false;
};

class RunSchedule {
public:
    // Walks run `run` after the work `before` (any thread, one walk of a run at a time).
    using WalkRun = std::function<RunWalked(size_t run, BlockWork before)>;

    RunSchedule(size_t runs, int64_t limit);
    // One thread's share of the walks: returns once every run of the pass stands. Every thread
    // of the pass calls it with the same walk.
    void serve(const WalkRun& walk);

    // Once every serve returned: the runs of the pass (up to the first that ended early) and
    // the work of them all.
    size_t used() const { return end_; }
    BlockWork total() const { return known_; }
    // Walks made again because their guess did not stand.
    size_t walkedAgain() const { return walkedAgain_; }

private:
    enum class RunState : uint8_t { Waiting, Walking, Walked };
    struct Run {
        RunState state = RunState::Waiting;
        BlockWork assumed;  // the work before the run its walk was given
        RunWalked walked;
    };

    void walkUnlocked(std::unique_lock<std::mutex>& lock, size_t run, BlockWork before, const WalkRun& walk);
    void advance(std::unique_lock<std::mutex>& lock, const WalkRun& walk);
    bool budgetLikelyUsedUpBefore(size_t run) const;
    BlockWork guessBefore(size_t run) const;
    bool takeWalkAgain(size_t& run) const;

    const int64_t limit_;
    std::vector<Run> runs_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t front_ = 0;  // the runs before it stand
    size_t next_ = 0;   // the first run not walked yet
    size_t end_ = 0;    // the runs of the pass
    BlockWork known_;   // of the runs before front_
    bool advancing_ = false;
    size_t walkedAgain_ = 0;
};

}  // namespace lum::render
