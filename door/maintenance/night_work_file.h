#pragma once
// The rewrite of a record file that the night makes as it passes over it:
// each block's kept records go to a work file, which takes the data file's
// place when the pass is done.  The data file is only read meanwhile, so its
// records are read and written once a night, and no copy of them goes
// through the journal.
//
// The work file belongs to the night's state: it is written before the
// journal commits the block, and a run that goes on after a stop cuts it back
// to the records the journal's point counts as kept.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/record_file.h"

struct NightPoint;

class NightWorkFile {
 public:
  // At the start of a pass (position 0) the work file is made afresh;
  // further on, the stopped run's work file is cut back to `at.kept`
  // records.  Ends the program when that work file is missing or short.
  NightWorkFile(std::string path, std::size_t recordSize, const NightPoint& at);
  // Whole records after the ones kept so far.
  void Append(std::span<const std::uint8_t> records);
  // The same from pieces (the runs of a block's kept records, each where it lies).
  void Append(std::span<const std::span<const std::uint8_t>> pieces);
  // Bytes that follow the last whole record (what a crash left of one),
  // kept after the records as they were.
  void Tail(std::span<const std::uint8_t> bytes);
  std::uint64_t Kept() const { return kept_; }
  void Close() { file_.Close(); }

 private:
  platform::RecordFile file_;
  std::size_t recordSize_;
  std::uint64_t kept_;
  std::uint64_t hinted_ = 0;  // the bytes handed on to the disk so far
};

// Adds a kept record to the runs of a block's kept records (one more run
// when it does not follow the last one's end).
inline void KeepInRuns(std::vector<std::span<const std::uint8_t>>& runs, std::span<const std::uint8_t> record) {
  if (!runs.empty() && runs.back().data() + runs.back().size() == record.data())
    runs.back() = std::span<const std::uint8_t>(runs.back().data(), runs.back().size() + record.size());
  else
    runs.push_back(record);
}

enum class WorkFileOutcome { kReplaced, kDeleted, kNone };

// The pass's work file replaces `dataPath` (flushed first, then renamed);
// with `deleteWhenEmpty` an empty one deletes the data file instead.
// kNone when there is no work file: the pass made none, or a stopped run
// replaced the data file already.
WorkFileOutcome ReplaceWithWorkFile(const std::string& workPath, const std::string& dataPath, bool deleteWhenEmpty);
