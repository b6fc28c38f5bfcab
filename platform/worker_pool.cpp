#include "platform/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {
namespace {

// More threads than this gain little: the parts share the memory's bandwidth.
constexpr unsigned kMostThreads = 4;

class Pool {
 public:
  Pool() : wanted_(std::min(kMostThreads, std::max(1u, std::thread::hardware_concurrency()))) {}

  // The helpers start with the first piece of work worth sharing out.
  unsigned Count() {
    const std::lock_guard<std::mutex> one(running_);
    return started_ ? helpers_ + 1 : wanted_;
  }

  void Run(unsigned parts, const std::function<void(unsigned)>& work) {
    if (parts == 0) return;
    const std::lock_guard<std::mutex> one(running_);  // one piece of work at a time
    if (parts > 1 && !started_) Start();
    if (helpers_ == 0 || parts == 1) {
      for (unsigned p = 0; p < parts; ++p) work(p);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      work_ = &work;
      parts_ = parts;
      next_.store(0);
      left_ = parts;
      ++generation_;
    }
    wake_.notify_all();
    Share(work, parts, false);
    // Every part is done and no thread is still inside this piece of work,
    // so that none can take a part of the next one with this one's `work`.
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return left_ == 0 && active_ == 0; });
    work_ = nullptr;
  }

 private:
  // Takes parts until none is left, then tells the caller.
  void Share(const std::function<void(unsigned)>& work, unsigned parts, bool helper) {
    unsigned finished = 0;
    for (unsigned p; (p = next_.fetch_add(1)) < parts;) {
      work(p);
      ++finished;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    left_ -= finished;
    if (helper) --active_;
    if (left_ == 0 && active_ == 0) done_.notify_all();
  }

  void Serve() {
    unsigned long seen = 0;
    for (;;) {
      const std::function<void(unsigned)>* work = nullptr;
      unsigned parts = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return generation_ != seen && work_ != nullptr; });
        seen = generation_;
        work = work_;
        parts = parts_;
        ++active_;
      }
      Share(*work, parts, true);
    }
  }

  void Start() {
    started_ = true;
    for (unsigned i = 1; i < wanted_; ++i) {
      try {
        std::thread(&Pool::Serve, this).detach();
        ++helpers_;
      } catch (const std::system_error&) {
        break;  // the threads there are do the work
      }
    }
  }

  const unsigned wanted_;
  std::mutex running_;
  bool started_ = false;  // set under running_
  unsigned helpers_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(unsigned)>* work_ = nullptr;
  unsigned parts_ = 0;
  unsigned left_ = 0;
  unsigned active_ = 0;  // helpers inside the current piece of work
  unsigned long generation_ = 0;
  std::atomic<unsigned> next_{0};
};

// Never destroyed: its threads wait to the end of the program.
Pool& ThePool() {
  static Pool* pool = new Pool();
  return *pool;
}

}  // namespace

unsigned WorkerCount() { return ThePool().Count(); }

void InParallel(unsigned parts, const std::function<void(unsigned)>& work) { ThePool().Run(parts, work); }

}  // namespace platform
