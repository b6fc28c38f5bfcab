#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/plain_file.h"
#include "platform/program_end.h"

namespace platform {
namespace {

// The open file is still the one that `path` names.
bool StillNamed(int fd, const std::string& path) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

}  // namespace

FileLock::~FileLock() { Release(); }

FileLock::Result FileLock::TryTake(const std::string& path) {
  Release();
  // Each round ends unless the holder removed or replaced the file between our
  // open and our look at its lock; that cannot go on for long.
  for (int round = 0;; ++round) {
    // Never through a link or into a FIFO planted at the flag's name: the
    // holder truncates and writes the file it opened.
    int fd = OpenPlainFile(path, O_RDWR | O_CREAT, 0666);
    // A file we may only read can still tell that somebody holds it.
    const int writeRefusal = fd < 0 ? errno : 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) fd = OpenPlainFile(path, O_RDONLY);
    if (fd < 0) RunTimeError(path, writeRefusal != 0 ? writeRefusal : errno);
    int locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR) locked = ::flock(fd, LOCK_EX | LOCK_NB);
    const int error = locked == 0 ? 0 : errno;
    if (error != 0 && error != EWOULDBLOCK) {
      ::close(fd);
      RunTimeError(path, error);
    }
    const bool current = StillNamed(fd, path);
    if (current && error == 0) {
      if (writeRefusal != 0) {
        ::close(fd);
        RunTimeError(path, writeRefusal);
      }
      fd_ = fd;
      path_ = path;
      return Result::kTaken;
    }
    ::close(fd);
    if (current || round >= 1000) return Result::kHeldElsewhere;
  }
}

void FileLock::Rewrite(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) RunTimeError(path_, EBADF);
  if (::ftruncate(fd_, 0) != 0) RunTimeError(path_, errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) RunTimeError(path_, n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
}

int FileLock::RemoveAndRelease() {
  if (fd_ < 0) return EBADF;
  const int result = ::unlink(path_.c_str()) == 0 ? 0 : errno;
  Release();
  return result;
}

void FileLock::Release() {
  if (fd_ < 0) return;
  ::close(std::exchange(fd_, -1));  // closing lets the lock go
}

}  // namespace platform
