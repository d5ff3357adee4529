// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "thread_pool.h"

namespace brumvik::env {
namespace {

// Threads each woken thread wakes (and the starter, of the first ones).
constexpr int kFanOut = 3;

}  // namespace

ThreadPool::ThreadPool(int threads)
    : count_(threads), seats_(std::make_unique<Seat[]>(static_cast<size_t>(threads))) {
    threads_.reserve(static_cast<size_t>(threads));
    try {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this, i] { serve(i); });
    } catch (...) {
        stop();
        throw;
    }
    // Every thread is running before the pool is used: what starting a thread
    // takes is over by the first job.
    std::unique_lock<std::mutex> lock(start_mutex_);
    started_all_.wait(lock, [this] { return started_ == count_; });
}

ThreadPool::~ThreadPool() { stop(); }

// A thread inside a job finishes it (a job ends once its work is taken).
void ThreadPool::stop() {
    for (size_t i = 0; i < threads_.size(); ++i) {
        Seat &seat = seats_[i];
        {
            std::lock_guard<std::mutex> lock(seat.mutex);
            seat.stopping = true;
        }
        seat.wake.notify_one();
    }
    for (std::thread &t : threads_)
        if (t.joinable()) t.join();
}

void ThreadPool::tell(int thread, const Task &task) {
    Seat &seat = seats_[static_cast<size_t>(thread)];
    {
        std::lock_guard<std::mutex> lock(seat.mutex);
        seat.task = task;
        ++seat.told;
    }
    seat.wake.notify_one();
}

// Thread t wakes (t + 1) * kFanOut and the kFanOut - 1 after it; the starter,
// as thread -1, wakes the first kFanOut.
void ThreadPool::wake_from(int thread, const Task &task) {
    const int first = (thread + 1) * kFanOut;
    for (int t = first; t < first + kFanOut && t < task.width; ++t) tell(t, task);
}

void ThreadPool::start(Job job, void *context, int width) {
    wake_from(-1, Task{job, context, width < count_ ? width : count_});
}

void ThreadPool::serve(int thread) {
    {
        std::lock_guard<std::mutex> lock(start_mutex_);
        if (++started_ == count_) started_all_.notify_all();
    }
    Seat &seat = seats_[static_cast<size_t>(thread)];
    uint64_t seen = 0;
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(seat.mutex);
            seat.wake.wait(lock, [&] { return seat.stopping || seat.told != seen; });
            if (seat.stopping) return;
            seen = seat.told;
            task = seat.task;
        }
        wake_from(thread, task);
        task.job(task.context, thread);
    }
}

}  // namespace brumvik::env
