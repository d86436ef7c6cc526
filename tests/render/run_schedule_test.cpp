// The runs of a split pass against the block work budget: whatever the guesses and the order
// the threads walk in, every run ends walked as the one-thread walk walks it. The runs here are
// a model of a walk: a run does its whole work while the budget lasts, only its vertices once
// it is used up, and in between a part that depends on the exact work before it.
#include "render/run_schedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "render/renderer.h"

namespace lum::render {
namespace {

constexpr int64_t LIMIT = 1000;

TEST(RunSchedule, AWalkStandsOnlyWhereNoTestOfTheBudgetCanDiffer) {
    struct Case {
        const char* what;
        BlockWork assumed, own, before;
        bool stands;
    };
    const Case cases[] = {
        {"the exact work, even where the run meets the budget", {900, 0}, {200, 0}, {900, 0}, true},
        {"below the budget after either", {0, 0}, {300, 80}, {500, 0}, true},
        {"meets the budget after the exact work", {0, 0}, {300, 0}, {800, 0}, false},
        {"the vertices' part of the exact work meets it", {0, 0}, {0, 1}, {999, 7}, false},
        {"used up before either", {LIMIT, 0}, {0, 40}, {1200, 16}, true},
        {"guessed used up, not used up", {LIMIT, 0}, {0, 40}, {400, 0}, false},
        {"guessed none, used up", {0, 0}, {100, 0}, {LIMIT, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(walkStands(c.assumed, c.own, c.before, LIMIT), c.stands) << c.what;
}

// A run of the model: its whole work, and where it ends early (a damaged chunk).
struct ModelRun {
    BlockWork whole;
    bool endsEarly = false;
};

// The own work of a run walked after `before`: every test passes, fails, or the run's work is
// cut where the budget is met.
BlockWork modelOwn(const ModelRun& run, BlockWork before) {
    if (!before.below(LIMIT)) return {0, run.whole.vertices};
    if ((before + run.whole).below(LIMIT)) return run.whole;
    return {LIMIT - before.blockWork, run.whole.vertices};
}

struct OneThreadWalk {
    size_t used = 0;
    BlockWork total;
    std::vector<BlockWork> own;
};

OneThreadWalk oneThread(const std::vector<ModelRun>& runs) {
    OneThreadWalk out;
    for (const ModelRun& run : runs) {
        out.own.push_back(modelOwn(run, out.total));
        out.total = out.total + out.own.back();
        ++out.used;
        if (run.endsEarly) break;
    }
    return out;
}

struct Scheduled {
    size_t used = 0;
    BlockWork total;
    std::vector<BlockWork> own;  // of each run's last walk
    size_t walkedAgain = 0;
};

// The schedule served by `threads` threads; `walkHook` runs at the start of every walk.
template <class Hook>
Scheduled schedule(const std::vector<ModelRun>& runs, int threads, Hook walkHook) {
    RunSchedule schedule(runs.size(), LIMIT);
    std::vector<BlockWork> own(runs.size());
    const RunSchedule::WalkRun walk = [&](size_t run, BlockWork before) {
        walkHook(run);
        own[run] = modelOwn(runs[run], before);
        // Heavier runs take longer, as walks do.
        std::this_thread::sleep_for(std::chrono::microseconds(own[run].blockWork / 4));
        return RunWalked{own[run], runs[run].endsEarly};
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back([&] { schedule.serve(walk); });
    for (std::thread& thread : pool) thread.join();
    own.resize(schedule.used());
    return {schedule.used(), schedule.total(), own, schedule.walkedAgain()};
}

std::vector<ModelRun> runsOf(std::initializer_list<int64_t> work) {
    std::vector<ModelRun> runs;
    for (const int64_t w : work) runs.push_back({{w, uint64_t(w)}});
    return runs;
}

TEST(RunSchedule, EveryRunEndsWalkedAsOneThreadWalksIt) {
    struct Profile {
        const char* what;
        std::vector<ModelRun> runs;
    };
    std::vector<Profile> profiles = {
        {"even, met late", runsOf({70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70})},
        {"heavy first", runsOf({400, 400, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10})},
        {"heavy last", runsOf({5, 5, 5, 5, 5, 5, 5, 5, 600, 600, 600, 5, 5, 5})},
        {"never met", runsOf({20, 20, 20, 20, 20, 20, 20, 20, 20})},
        {"met in the first run", runsOf({2000, 30, 30, 30, 30, 30})},
    };
    Profile damaged{"ends early before the budget is met", runsOf({50, 50, 50, 50, 50, 50, 900, 50, 50})};
    damaged.runs[3].endsEarly = true;
    profiles.push_back(damaged);
    for (const Profile& profile : profiles) {
        const OneThreadWalk expected = oneThread(profile.runs);
        for (const int threads : {1, 2, 4, 7})
            for (int repeat = 0; repeat < 3; ++repeat) {
                SCOPED_TRACE(::testing::Message() << profile.what << ", threads " << threads);
                const Scheduled got = schedule(profile.runs, threads, [](size_t) {});
                EXPECT_EQ(got.used, expected.used);
                EXPECT_EQ(got.total, expected.total);
                EXPECT_EQ(got.own, expected.own);
            }
    }
}

// Run 2 is walked while run 3 starts: the work before run 3 is then guessed from two heavy runs
// and their mean, as used up, which it is not (the runs together stay below the budget). Its
// walk does not stand and is made again.
TEST(RunSchedule, AGuessOfTheBudgetUsedUpIsWalkedAgainWhenWrong) {
    const std::vector<ModelRun> runs = runsOf({400, 400, 10, 10, 10, 10});
    std::mutex mutex;
    std::condition_variable started;
    bool thirdStarted = false;
    const auto hook = [&](size_t run) {
        std::unique_lock lock(mutex);
        if (run == 3) {
            thirdStarted = true;
            started.notify_all();
        } else if (run == 2) {
            started.wait_for(lock, std::chrono::seconds(5), [&] { return thirdStarted; });
        }
    };
    const Scheduled got = schedule(runs, 2, hook);
    const OneThreadWalk expected = oneThread(runs);
    ASSERT_TRUE(expected.total.below(LIMIT));
    EXPECT_EQ(got.own, expected.own);
    EXPECT_EQ(got.total, expected.total);
    EXPECT_GE(got.walkedAgain, 1u);
}

}  // namespace
}  // namespace lum::render
