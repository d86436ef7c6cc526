/*
 * Shares one batch of task indexes between the calling thread and the waiting workers: both claim
 * indexes under the one mutex and drop it while a task runs, and the caller returns once nothing
 * is left running.
 */
#include "render/worker_pool.h"

namespace lum::render {

WorkerPool::WorkerPool(int threads) {
    for (int i = 1; i < threads; ++i) pool_.emplace_back([this] { serve(); });
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& thread : pool_) thread.join();
}

// Call with mutex_ held. running_ rises together with the claim, so run() cannot see zero while a
// claimed task is unfinished.
bool WorkerPool::takeTask(int& index) {
    if (next_ >= tasks_) return false;
    index = next_++;
    ++running_;
    return true;
}

void WorkerPool::run(int tasks, const std::function<void(int)>& task) {
    std::unique_lock lock(mutex_);
    task_ = &task;
    tasks_ = tasks;
    next_ = 0;
    ++round_;
    lock.unlock();
    start_.notify_all();
    lock.lock();
    for (int index = 0; takeTask(index);) {
        lock.unlock();
        task(index);
        lock.lock();
        --running_;
    }
    done_.wait(lock, [this] { return running_ == 0; });
    task_ = nullptr;
    tasks_ = 0;
}

void WorkerPool::serve() {
    uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        start_.wait(lock, [&] { return stopping_ || round_ != seen; });
        if (stopping_) return;
        seen = round_;
        // A worker that wakes after run() has cleared task_ claims nothing and goes back to
        // waiting.
        for (int index = 0; task_ && takeTask(index);) {
            const std::function<void(int)>& task = *task_;
            lock.unlock();
            task(index);
            lock.lock();
            if (--running_ == 0 && next_ >= tasks_) done_.notify_all();
        }
    }
}

}  // namespace lum::render
