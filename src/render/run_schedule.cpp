#include "render/run_schedule.h"

#include "render/renderer.h"

namespace lum::render {

bool BlockWork::below(int64_t limit) const { return blockWork + int64_t(vertices / VERTICES_PER_BLOCK_WORK) < limit; }

bool walkStands(BlockWork assumed, BlockWork own, BlockWork before, int64_t limit) {
    if (assumed == before) return true;
    // Every test compares the work before the run and the run's own so far with the limit; the
    // own work at a test is at most the run's whole own work.
    if ((assumed + own).below(limit) && (before + own).below(limit)) return true;
    return !assumed.below(limit) && !before.below(limit);
}

RunSchedule::RunSchedule(size_t runs, int64_t limit) : limit_(limit), runs_(runs), end_(runs) {}

void RunSchedule::walkUnlocked(std::unique_lock<std::mutex>& lock, size_t run, BlockWork before, const WalkRun& walk) {
    runs_[run].state = RunState::Walking;
    runs_[run].assumed = before;
    lock.unlock();
    const RunWalked walked = walk(run, before);
    lock.lock();
    runs_[run].walked = walked;
    runs_[run].state = RunState::Walked;
    changed_.notify_all();
}

// Checks the walked runs from the front in list order; one that does not stand is walked again
// at once with the exact work before it (the runs after it wait for it).
void RunSchedule::advance(std::unique_lock<std::mutex>& lock, const WalkRun& walk) {
    advancing_ = true;
    while (front_ < end_ && runs_[front_].state == RunState::Walked) {
        Run& run = runs_[front_];
        if (!walkStands(run.assumed, run.walked.own, known_, limit_)) {
            ++walkedAgain_;
            walkUnlocked(lock, front_, known_, walk);
            continue;
        }
        known_ = known_ + run.walked.own;
        if (run.walked.endedEarly) end_ = front_ + 1;
        ++front_;
        changed_.notify_all();
    }
    advancing_ = false;
}

// From the work known before the front, the own work of the walked runs up to `run` and the
// mean of the runs that stand for the others; true too past a run guessed to find it used up.
bool RunSchedule::budgetLikelyUsedUpBefore(size_t run) const {
    if (!known_.below(limit_)) return true;
    BlockWork estimate = known_;
    const BlockWork mean = front_ == 0 ? BlockWork{}
                                       : BlockWork{known_.blockWork / int64_t(front_), known_.vertices / front_};
    for (size_t k = front_; k < run; ++k) {
        const Run& before = runs_[k];
        if (before.state == RunState::Waiting) {
            estimate = estimate + mean;
            continue;
        }
        if (!before.assumed.below(limit_)) return true;
        estimate = estimate + (before.state == RunState::Walked ? before.walked.own : mean);
    }
    return !estimate.below(limit_);
}

BlockWork RunSchedule::guessBefore(size_t run) const {
    if (run == front_) return known_;
    if (budgetLikelyUsedUpBefore(run)) return BlockWork{limit_, 0};
    return BlockWork{};
}

// A run past the front walked after no work when the budget is now likely used up before it.
bool RunSchedule::takeWalkAgain(size_t& run) const {
    for (size_t k = front_ + 1; k < end_ && k < next_; ++k) {
        const Run& r = runs_[k];
        if (r.state != RunState::Walked || !r.assumed.below(limit_) || !budgetLikelyUsedUpBefore(k)) continue;
        run = k;
        return true;
    }
    return false;
}

void RunSchedule::serve(const WalkRun& walk) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (front_ >= end_) return;
        if (!advancing_ && runs_[front_].state == RunState::Walked) {
            advance(lock, walk);
            continue;
        }
        if (size_t run = 0; takeWalkAgain(run)) {
            ++walkedAgain_;
            walkUnlocked(lock, run, BlockWork{limit_, 0}, walk);
            continue;
        }
        if (next_ < end_) {
            const size_t run = next_++;
            walkUnlocked(lock, run, guessBefore(run), walk);
            continue;
        }
        changed_.wait(lock);
    }
}

}  // namespace lum::render
