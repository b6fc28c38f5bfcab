#pragma once
// A work file that nothing needs once the program has ended part-way: the
// exit procedure deletes it rather than leave it behind.
#include <string>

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
