#pragma once
// The writing of a pass's blocks, one block behind the pass: a block's kept
// records go to the work file and then its changes through the journal, on
// a thread of their own, while the pass reads and works out the next block.
#include <cstdint>
#include <span>
#include <vector>

#include "door/maintenance/night_journal.h"
#include "door/maintenance/night_work_file.h"
#include "platform/ordered_worker.h"

class NightBlockWriter {
 public:
  // Not `threaded`: each block is written as it is handed on (a pass of one block).
  NightBlockWriter(NightWorkFile& work, NightJournal& journal, bool threaded)
      : work_(work), journal_(journal), writer_(threaded) {}
  // Returns when the blocks handed on are written; a run-time error of
  // theirs ends the program here.
  void Wait() { writer_.Wait(); }
  // Hands on a block once the one before is written: its kept records, in
  // runs where they lie in the block (left untouched until the next Wait),
  // and the block's changes; the night is at `next` once they are written.
  void Hand(std::vector<std::span<const std::uint8_t>> kept, NightBatch batch, NightPoint next) {
    writer_.Wait();
    writer_.Hand([this, kept = std::move(kept), next, batch = std::move(batch)] {
      // The kept records are in the work file before the journal counts them.
      work_.Append(kept);
      journal_.Commit(batch, next);
    });
  }

 private:
  NightWorkFile& work_;
  NightJournal& journal_;
  platform::OrderedWorker writer_;
};
