#pragma once
// A whole-file rewrite that leaves records out: the kept records go to a work
// file, which is flushed and renamed over the data file, so a stopped run
// leaves the old file or the new one, never a mix.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

struct RewriteResult {
  std::uint64_t read = 0;
  std::uint64_t kept = 0;
};

// `keep` sees each record once, in order, with its number and the count.  The
// records are counted before any is copied: a file where every record is kept
// stays as it was and no work file is made.  With `deleteWhenEmpty` a file
// left with no record is deleted instead.
RewriteResult RewriteKeeping(const std::string& dataPath, const std::string& workPath, std::size_t recordSize,
                             const std::function<bool(std::span<const std::uint8_t>, std::uint64_t, std::uint64_t)>& keep,
                             bool deleteWhenEmpty);

// A work file being written: when the program ends before Done() (a failed
// write, a full disk), the exit procedure deletes it rather than leave it.
class PendingWorkFile {
 public:
  explicit PendingWorkFile(std::string path);
  ~PendingWorkFile();
  PendingWorkFile(const PendingWorkFile&) = delete;
  PendingWorkFile& operator=(const PendingWorkFile&) = delete;
  // Renamed or deleted: nothing left to clean up.
  void Done();

 private:
  std::string path_;
};
