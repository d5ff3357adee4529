// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "thread_pool.h"

namespace brumvik::env {

ThreadPool::ThreadPool(int threads) : count_(threads) {
    threads_.reserve(static_cast<size_t>(threads));
    try {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this, i] { serve(i); });
    } catch (...) {
        stop();
        throw;
    }
    // Every thread is running before the pool is used: what starting a thread
    // takes is over by the first job.
    std::unique_lock<std::mutex> lock(mutex_);
    started_all_.wait(lock, [this] { return started_ == count_; });
}

ThreadPool::~ThreadPool() { stop(); }

// A thread inside a job finishes it (a job ends once its work is taken).
void ThreadPool::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread &t : threads_)
        if (t.joinable()) t.join();
}

void ThreadPool::start(Job job, void *context) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = job;
        context_ = context;
        ++generation_;
    }
    wake_.notify_all();
}

void ThreadPool::serve(int thread) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (++started_ == count_) started_all_.notify_all();
    uint64_t seen = generation_;
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        Job job = job_;
        void *context = context_;
        lock.unlock();
        job(context, thread);
        lock.lock();
    }
}

}  // namespace brumvik::env
