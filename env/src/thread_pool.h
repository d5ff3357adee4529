// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// A fixed set of threads, each woken to run the job started last, told its
// index (0 to size() - 1), so that a job can give each thread work of its
// own. Jobs share out their own work and say when it is done; a thread woken
// late finds nothing left and sleeps again.
#ifndef BRUMVIK_ENV_THREAD_POOL_H
#define BRUMVIK_ENV_THREAD_POOL_H

#include <condition_variable>
#include <cstdint>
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
    // Wakes every thread to run job(context); returns at once.
    void start(Job job, void *context);

private:
    void serve(int thread);
    void stop();

    const int count_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, started_all_;
    Job job_ = nullptr;
    void *context_ = nullptr;
    uint64_t generation_ = 0;  // jobs started so far
    int started_ = 0;          // threads that have begun to serve
    bool stopping_ = false;
};

}  // namespace brumvik::env

#endif
