#include "thread_pool.h"

namespace brumvik::env {

ThreadPool::ThreadPool(int threads) : count_(threads) {
  threads_.reserve(static_cast<size_t>(threads));
  try {
    for (int part = 0; part < threads; ++part) threads_.emplace_back([this, part] { serve(part); });
  } catch (...) {
    stop();
    throw;
  }
  // Every thread is running before the pool is used: what starting a thread
  // takes is over by the first job.
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [this] { return started_ == size(); });
}

ThreadPool::~ThreadPool() { stop(); }

void ThreadPool::stop() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return running_ == 0; });
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread &t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
}

void ThreadPool::start(Job job, void *context) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = job;
    context_ = context;
    running_ = size();
    ++generation_;
  }
  wake_.notify_all();
}

void ThreadPool::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [this] { return running_ == 0; });
}

void ThreadPool::serve(int part) {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  if (++started_ == size()) finished_.notify_all();
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    Job job = job_;
    void *context = context_;
    int parts = size();
    lock.unlock();
    job(context, part, parts);
    lock.lock();
    if (--running_ == 0) finished_.notify_all();
  }
}

}  // namespace brumvik::env
