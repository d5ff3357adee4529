// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// A fixed set of threads, each woken to run the job started last, told its
// index (0 to size() - 1), so that a job can give each thread work of its
// own. Jobs share out their own work and say when it is done; a thread woken
// late finds nothing left and sleeps again.
//
// Each thread sleeps on a seat of its own (its own lock, on its own cache
// line), so that waking threads never wait for one another's lock; the
// thread that starts a job wakes the first few, and each woken thread wakes
// a few more before it runs the job, so that no one thread makes every call
// into the system.
#ifndef BRUMVIK_ENV_THREAD_POOL_H
#define BRUMVIK_ENV_THREAD_POOL_H

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace brumvik::env {

class ThreadPool {
public:
    using Job = void (*)(void *context, int thread);

    explicit ThreadPool(int threads);  // throws std::system_error if one cannot start
    ~ThreadPool();
    ThreadPool(const ThreadPool &) = delete;
    ThreadPool &operator=(const ThreadPool &) = delete;

    int size() const { return count_; }
    // Wakes threads 0 to width - 1 (at most size()) to run job(context,
    // thread); returns at once.
    void start(Job job, void *context, int width);
    void start(Job job, void *context) { start(job, context, count_); }

private:
    struct Task {
        Job job = nullptr;
        void *context = nullptr;
        int width = 0;
    };
    struct alignas(64) Seat {
        std::mutex mutex;
        std::condition_variable wake;
        uint64_t told = 0;  // jobs this thread was told of
        Task task;
        bool stopping = false;
    };
    void serve(int thread);
    void tell(int thread, const Task &task);
    void wake_from(int thread, const Task &task);  // the threads that `thread` wakes
    void stop();

    const int count_;
    std::unique_ptr<Seat[]> seats_;
    std::vector<std::thread> threads_;
    std::mutex start_mutex_;
    std::condition_variable started_all_;
    int started_ = 0;  // threads that have begun to serve
};

}  // namespace brumvik::env

#endif
