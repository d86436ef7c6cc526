// A fixed pool of worker threads, made once per run: run() hands out task indexes to the pool
// and to the calling thread, and returns once every task is done.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lum::render {

class WorkerPool {
public:
    // `threads` threads in all, the caller's among them.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return int(pool_.size()) + 1; }
    // task(i) for every i in [0, tasks), each once, on any thread.
    void run(int tasks, const std::function<void(int)>& task);

private:
    void serve();
    bool takeTask(int& index);

    std::vector<std::thread> pool_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    const std::function<void(int)>* task_ = nullptr;
    uint64_t round_ = 0;  // grows with every run, so a waiting thread sees a new one
    int tasks_ = 0, next_ = 0, running_ = 0;
    bool stopping_ = false;
};

}  // namespace lum::render
