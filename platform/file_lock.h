#pragma once
// A file held under an exclusive advisory lock (flock) for as long as it is
// open here.  The kernel lets the lock go when the process ends in any way, a
// kill -9 included, so a file that nobody holds locked was left by a process
// that is gone.
#include <cstdint>
#include <span>
#include <string>

namespace platform {

class FileLock {
 public:
  enum class Result { kTaken, kHeldElsewhere };

  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens `path` (creating it empty when missing) and takes its lock without
  // waiting.  kTaken: this object now holds the file that is at `path`;
  // kHeldElsewhere: another open file holds it (the content is theirs).  A file
  // deleted or replaced by its holder in between is looked at again.  Ends the
  // program with the run-time error report when the file cannot be opened.
  Result TryTake(const std::string& path);
  bool Held() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  // Replaces the content of the held file in place; the lock stays on it.
  void Rewrite(std::span<const std::uint8_t> bytes);
  // Deletes the held file, then lets the lock go: whoever takes it next finds
  // the name free.  0 or the system's error number of the deletion.
  int RemoveAndRelease();
  // Lets the lock go and leaves the file.
  void Release();

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace platform
