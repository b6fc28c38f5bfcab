#include "platform/background_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace {

struct Job {
  int fd = -1;  // the job's own descriptor, closed when it is done
  bool writeback = false;
  off_t offset = 0;
  off_t length = 0;
};

// Hints beyond this many wait for nothing: the disk is busy enough.
constexpr std::size_t kMostQueued = 64;

class Worker {
 public:
  // False when no thread could be started: the caller does the job itself.
  bool Add(const Job& job) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_) {
      try {
        std::thread([this] { Run(); }).detach();
      } catch (const std::system_error&) {
        return false;
      }
      started_ = true;
    }
    if (job.writeback && jobs_.size() >= kMostQueued) return false;
    jobs_.push_back(job);
    ready_.notify_one();
    return true;
  }

 private:
  [[noreturn]] void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !jobs_.empty(); });
        job = jobs_.front();
        jobs_.pop_front();
      }
      if (job.writeback) (void)::sync_file_range(job.fd, job.offset, job.length, SYNC_FILE_RANGE_WRITE);
      ::close(job.fd);
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  bool started_ = false;
};

// Never destroyed: the threads may still wait on them while the program ends.
// Two of them: the last close of a large file (freeing its blocks and pages)
// can take long, and the hints must not wait behind it.
Worker& TheWriteback() {
  static Worker* worker = new Worker;
  return *worker;
}
Worker& TheCloser() {
  static Worker* worker = new Worker;
  return *worker;
}

bool FitsOffset(std::uint64_t v) { return v <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()); }

}  // namespace

void StartWritebackInBackground(int fd, std::uint64_t offset, std::uint64_t length) {
  if (fd < 0 || !FitsOffset(offset) || !FitsOffset(length)) return;
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return;
  if (!TheWriteback().Add(Job{own, true, static_cast<off_t>(offset), static_cast<off_t>(length)})) ::close(own);
}

void CloseInBackground(int fd) {
  if (fd < 0) return;
  if (!TheCloser().Add(Job{fd, false, 0, 0})) ::close(fd);
}

}  // namespace platform
