#pragma once
// The BBS's user file, used by the nightly maintenance.  Names match upper-cased.
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/name_index.h"
#include "platform/record_file.h"

struct BbsUsage {
  std::int32_t kbToday = -1;       // KB downloaded today
  std::int32_t minutesToday = -1;  // minutes used today
};

bool BbsUserExists(const std::string& name);
// The first matching record's counters; -1, -1 when there is none.
BbsUsage GetBbsUsage(const std::string& name);
void SetBbsKbToday(const std::string& name, std::int32_t value);
void SetBbsMinutesToday(const std::string& name, std::int32_t value);

// Ends the program with the user file's fatal error when it holds no user at
// all: every BBS has at least its SysOp, so an empty file is a damaged one, and
// taking it at its word would remove every bank account.
void RequireBbsUsers();

// A run of many questions (the nightly maintenance).  Between these the names of
// the user file are indexed once (name to record position) instead of scanned
// for every question; each use checks the indexed record's name again and falls
// back to a scan when other nodes changed the file.  The file is still opened
// for each operation and each change rewrites only the user's record.
void BeginUserFileRun();
void EndUserFileRun();

// The user file held open for a whole run (the nightly maintenance): the names
// are read once, in large blocks, and answer every existence question; a
// user's record is read again when the counters are needed, so changes made by
// the BBS on other nodes meanwhile are kept.  Changes are not written here:
// each comes back as the bytes to write at an offset of the file, for the
// caller to write (in place, only the one field) when it is ready.  Until
// Written() says they are in the file, they count as the record's contents.
struct BbsFieldWrite {
  std::uint64_t offset = 0;
  std::vector<std::uint8_t> bytes;
};

class BbsUserRun {
 public:
  // Ends the program with the fatal error when the file cannot be opened for writing.
  BbsUserRun();
  const std::string& Path() const { return path_; }
  std::uint64_t UserCount() const { return count_; }
  bool Exists(std::string_view name) const;
  // Ahead of Exists() or Usage() for the name (see NameIndex::Prefetch).
  void Prefetch(std::string_view name) const;
  // The counters of the first record with the name, read now; nullopt when no
  // record holds it any more.
  std::optional<BbsUsage> Usage(const std::string& name);
  // The field writes for the record Usage() found last.
  BbsFieldWrite SetKbToday(std::int32_t value);
  BbsFieldWrite SetMinutesToday(std::int32_t value);
  // Reads the records of these users now, in as few reads as their places
  // allow, for the Usage() calls that follow until Written().
  void Fetch(std::span<const std::string_view> names);
  // The same by the records RecordOf() gave, and Usage() of the record
  // RecordOf() gave for the name: the look-ups made beforehand (on any
  // thread, as they only look).
  std::optional<std::uint64_t> RecordOf(std::string_view name) const { return first_.Find(name); }
  // Held by a thread that looks names up (Exists, RecordOf) beside the one
  // that uses the run: the names are not read again (a user moved by
  // another node) until it lets go.
  std::shared_lock<std::shared_mutex> HoldNames() const { return std::shared_lock<std::shared_mutex>(namesHeld_); }
  void FetchRecords(std::span<const std::uint64_t> records);
  std::optional<BbsUsage> UsageAt(std::optional<std::uint64_t> record, const std::string& name);
  // The changes are handed out in batches: the ones since the last EndBatch()
  // form the batch it names.  Written(batch) says that this batch and the
  // ones before it are in the file: the records fetched are read afresh
  // from then on, and the changes handed out since still count as the
  // records' contents (a caller whose writes lag a batch behind, as the
  // night writes one block while it makes the next).
  std::uint64_t EndBatch() { return batch_++; }
  void Written(std::uint64_t batch);

 private:
  void ReadNames();
  bool ReadCurrent(std::uint64_t index);
  BbsFieldWrite SetField(bool kb, std::int32_t value);

  platform::RecordFile file_;
  std::string path_;
  std::uint64_t count_ = 0;
  NameIndex first_;  // name to its first record
  mutable std::shared_mutex namesHeld_;
  struct Pending {
    std::vector<std::uint8_t> record;
    std::uint64_t batch = 0;  // of the last change
  };
  std::unordered_map<std::uint64_t, Pending> pending_;
  std::uint64_t batch_ = 0;
  std::unordered_map<std::uint64_t, std::size_t> fetched_;  // record to its place in fetchedBytes_
  std::vector<std::uint8_t> fetchedBytes_;
  std::vector<std::uint8_t> record_;
  std::uint64_t found_ = 0;
};
