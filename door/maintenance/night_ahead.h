#pragma once
// The stage of a pass's pipeline that runs ahead: block k is read and worked
// out into slot k % 3 on a thread of its own, while the block before is made
// in order and the one before that is written.  A slot is taken again three
// blocks on, by when its block is written: NightBlockWriter::Hand waits for
// the block before the one it hands on.
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/ordered_worker.h"

template <class Slot>
class NightAhead {
 public:
  // Not `threaded`: each block is worked out as it is handed on (a pass of one block).
  explicit NightAhead(bool threaded) : ahead_(threaded) {}
  // Hands on the work of block k, into its slot.
  void Hand(std::uint64_t k, std::function<void(Slot&)> work) {
    Slot& slot = slots_[k % 3];
    ahead_.Hand([&slot, work = std::move(work)] { work(slot); });
  }
  // Block k's slot, once its work is done; a run-time error of that work
  // ends the program here.
  Slot& Take(std::uint64_t k) {
    ahead_.Wait();
    return slots_[k % 3];
  }
  void Wait() { ahead_.Wait(); }

 private:
  Slot slots_[3];
  platform::OrderedWorker ahead_;
};
