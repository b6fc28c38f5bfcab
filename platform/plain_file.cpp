#include "platform/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/program_end.h"

namespace platform {

std::string OddFileKind(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFREG:
    case S_IFDIR: return {};
    case S_IFLNK: return "a symbolic link";
    case S_IFIFO: return "a FIFO";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
    default: return "a special file";
  }
}

void RefuseOddFile(const std::string& path, const std::string& kind) {
  RunTimeErrorBecause(path, kind + ", not a plain file",
                      "the bank neither follows links nor reads special files in its files' places: put the file "
                      "itself there");
}

std::string OddFileKindAt(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? OddFileKind(st.st_mode) : std::string();
}

bool ExistingPlainFile(const std::string& path, struct stat* out) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  const std::string kind = OddFileKind(st.st_mode);
  if (!kind.empty()) RefuseOddFile(path, kind);
  if (out != nullptr) *out = st;
  return S_ISREG(st.st_mode);
}

int OpenPlainFile(const std::string& path, int flags, mode_t mode) {
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) {
    // A link (ELOOP), a FIFO with no reader (ENXIO) and the like: say what
    // is there rather than a puzzling system error.
    const int error = errno;
    struct stat st {};
    if (error != ENOENT && ::lstat(path.c_str(), &st) == 0) {
      const std::string kind = OddFileKind(st.st_mode);
      if (!kind.empty()) RefuseOddFile(path, kind);
    }
    errno = error;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    RefuseOddFile(path, OddFileKind(st.st_mode));
  }
  // A plain file never blocks; the flag goes so that nothing later sees it.
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) (void)::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

int CreateWorkFile(const std::string& path, mode_t mode) {
  // Each round ends unless somebody puts something at the name between our
  // removal and our create; that cannot go on for long.
  for (int round = 0; round < 8; ++round) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) RunTimeError(path, errno);
    // Unlinking a link removes the link, not what it points to.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) RunTimeError(path, errno);
  }
  RunTimeError(path, EEXIST);
}

}  // namespace platform
