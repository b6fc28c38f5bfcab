#include "platform/ordered_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/program_end.h"

namespace platform {

struct OrderedWorker::State {
  std::mutex mutex;
  std::condition_variable wake;  // work handed on, or the worker let go
  std::condition_variable idle;  // the queue is empty and nothing is under way
  std::deque<std::function<void()>> queue;
  bool busy = false;
  bool threaded = false;
  bool closing = false;
  std::optional<CarriedEnd> failure;

  void Serve() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return !queue.empty() || closing; });
      if (queue.empty()) break;  // closing
      std::function<void()> work = std::move(queue.front());
      queue.pop_front();
      busy = true;
      lock.unlock();
      std::optional<CarriedEnd> end = CarryEnds(work);
      lock.lock();
      busy = false;
      if (end && !failure) {
        failure = std::move(end);
        queue.clear();  // what follows a failed piece must not be made
      }
      if (queue.empty()) idle.notify_all();
    }
    idle.notify_all();
  }

  void WaitIdle(std::unique_lock<std::mutex>& lock) {
    idle.wait(lock, [this] { return queue.empty() && !busy; });
  }
};

OrderedWorker::OrderedWorker(bool threaded) : state_(new State()) { wanted_ = threaded; }

void OrderedWorker::Start() {
  wanted_ = false;  // one try
  try {
    std::thread([s = state_] { s->Serve(); }).detach();
    state_->threaded = true;
  } catch (const std::system_error&) {
    return;  // without a thread every piece is done as it is handed on
  }
  // The program may end on the handing thread with a piece under way (a fatal
  // error of the next block): that piece is finished first, as a whole.
  InstallExitProcedure([s = state_] {
    std::unique_lock<std::mutex> lock(s->mutex);
    s->WaitIdle(lock);
  });
}

OrderedWorker::~OrderedWorker() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->WaitIdle(lock);
  state_->closing = true;
  state_->wake.notify_all();
  // The state stays for the thread's last look and for the exit procedure.
}

void OrderedWorker::Hand(std::function<void()> work) {
  if (wanted_) Start();
  if (!state_->threaded) {
    work();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->failure) return;  // reported at the next Wait()
    state_->queue.push_back(std::move(work));
  }
  state_->wake.notify_one();
}

void OrderedWorker::Wait() {
  std::optional<CarriedEnd> failure;
  {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->WaitIdle(lock);
    failure = state_->failure;
  }
  if (failure) EndAsCarried(*failure);
}

}  // namespace platform
