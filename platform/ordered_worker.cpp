#include "platform/ordered_worker.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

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
      work = nullptr;  // what the piece held goes with it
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

  void WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return queue.empty() && !busy; });
  }
};

namespace {

// The workers with a thread, for the end of the program: it waits for the
// piece each has under way.  Held through a pointer that is never freed, so
// that the exit procedure finds it whatever the order of the ends.
struct Running {
  std::mutex mutex;
  std::vector<std::shared_ptr<OrderedWorker::State>> workers;
  bool installed = false;
};
Running& TheRunning() {
  static Running* running = new Running();
  return *running;
}

}  // namespace

OrderedWorker::OrderedWorker(bool threaded) : state_(std::make_shared<State>()), wanted_(threaded) {}

void OrderedWorker::Start() {
  wanted_ = false;  // one try
  try {
    std::thread([s = state_] { s->Serve(); }).detach();
    state_->threaded = true;
  } catch (const std::system_error&) {
    return;  // without a thread every piece is done as it is handed on
  }
  Running& running = TheRunning();
  const std::lock_guard<std::mutex> lock(running.mutex);
  running.workers.push_back(state_);
  if (running.installed) return;
  running.installed = true;
  // The program may end on the handing thread with a piece under way (a fatal
  // error of the next block): that piece is finished first, as a whole.
  InstallExitProcedure([] {
    std::vector<std::shared_ptr<State>> workers;
    {
      Running& r = TheRunning();
      const std::lock_guard<std::mutex> held(r.mutex);
      workers = r.workers;
    }
    for (const auto& s : workers) s->WaitIdle();
  });
}

OrderedWorker::~OrderedWorker() {
  state_->WaitIdle();
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->closing = true;
  }
  state_->wake.notify_all();
  if (!state_->threaded) return;
  Running& running = TheRunning();
  const std::lock_guard<std::mutex> lock(running.mutex);
  std::erase(running.workers, state_);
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
  state_->WaitIdle();
  std::optional<CarriedEnd> failure;
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    failure = state_->failure;
  }
  if (failure) EndAsCarried(*failure);
}

}  // namespace platform
