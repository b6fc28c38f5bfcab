#pragma once
// One thread that does the pieces of work handed to it, in order, while the
// thread that handed them goes on: the night writes one block's changes
// while it works out the next block.  A run-time error raised by a piece is
// reported, and ends the program, on the handing thread at its next Wait();
// the pieces after it are dropped.  An end of the program on the handing
// thread first waits for the piece under way, so that no piece is cut off by
// the program's exit in the middle of a write.
#include <functional>
#include <memory>

namespace platform {

class OrderedWorker {
 public:
  // Not `threaded`: every piece is done as it is handed on (a small pass,
  // for which starting a thread would cost more than it saves).  A thread
  // starts with the first piece handed on.
  explicit OrderedWorker(bool threaded = true);
  OrderedWorker(const OrderedWorker&) = delete;
  OrderedWorker& operator=(const OrderedWorker&) = delete;
  // Waits for what was handed on; a run-time error of it is lost.
  ~OrderedWorker();

  // Hands on `work`; done at once on this thread when the worker is not
  // threaded or no thread could be started.
  void Hand(std::function<void()> work);
  // Returns when everything handed on is done; ends the program here with
  // the error a piece of it raised.
  void Wait();

  // What the worker shares with its thread (and the end of the program).
  struct State;

 private:
  void Start();
  std::shared_ptr<State> state_;  // shared with the thread while it runs
  bool wanted_ = false;  // a thread is to start with the first piece
};

}  // namespace platform
