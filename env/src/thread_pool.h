// A fixed set of threads that run one job in parts and are waited for.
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
  using Job = void (*)(void *context, int part, int parts);

  explicit ThreadPool(int threads);  // throws std::system_error if one cannot start
  ~ThreadPool();
  ThreadPool(const ThreadPool &) = delete;
  ThreadPool &operator=(const ThreadPool &) = delete;

  int size() const { return count_; }
  // Each thread runs job(context, part, size()) once, for its own part.
  void start(Job job, void *context);
  // Until every part of the job last started has returned.
  void wait();

 private:
  void serve(int part);
  void stop();  // after the current job

  const int count_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  Job job_ = nullptr;
  void *context_ = nullptr;
  uint64_t generation_ = 0;  // jobs started so far
  int running_ = 0;          // parts of the current job not yet returned
  int started_ = 0;          // threads that have begun to serve
  bool stopping_ = false;
};

}  // namespace brumvik::env

#endif
