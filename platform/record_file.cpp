/*
 * Reads and writes files as fixed-size records through one descriptor, and replaces whole files so
 * that a crash leaves either the old or the new contents. A RecordFile is opened or created first;
 * its record calls turn an index into a byte offset and use pread and pwrite, so no file position
 * is shared between calls. Unexpected failures mostly end the program through RunTimeError, while
 * openings, probes and simple renames hand back a result. Whole-file replacement runs in a fixed
 * order: fill a work file beside the target, set its permissions, flush it, rename it, flush the
 * directory.
 */
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>
#include <vector>

#include "platform/background_io.h"
#include "platform/paths.h"
#include "platform/plain_file.h"
#include "platform/program_end.h"

// Files past 2 GiB on 32-bit targets: _FILE_OFFSET_BITS=64 (CMakeLists.txt).
static_assert(sizeof(off_t) >= 8, "off_t must reach past 2 GiB");

namespace platform {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

// Dividing the limit first catches an overflow before the multiplication can wrap; index 3 with
// 128-byte records gives 384. A record size of 0 skips the division and gives offset 0.
off_t OffsetOf(const std::string& path, std::uint64_t index, std::size_t recordSize) {
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  if (recordSize != 0 && index > limit / recordSize) RunTimeError(path, EFBIG);
  return static_cast<off_t>(index * recordSize);
}

// Reads up to out.size() bytes at `offset`; the count read (short at the end).
std::size_t ReadAt(int fd, const std::string& path, std::span<std::uint8_t> out, off_t offset) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      RunTimeError(path, errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// Loops because pwrite may take only part of the bytes; it returns only once all are written.
void WriteAt(int fd, const std::string& path, std::span<const std::uint8_t> bytes, off_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      RunTimeError(path, errno);
    }
    // A write that makes no progress would loop for ever, so it is reported as a full disk.
    if (n == 0) RunTimeError(path, ENOSPC);
    done += static_cast<std::size_t>(n);
  }
}

// EINVAL from fsync means that the file system cannot flush this kind of file, which is not
// counted as a failure. The same holds for the other flushes below.
void SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) RunTimeError(path, errno);
  if (::fsync(fd) != 0 && errno != EINVAL) {
    const int error = errno;
    ::close(fd);
    RunTimeError(path, error);
  }
  ::close(fd);
}

}  // namespace

// Does not go through Close(), which may report an error: inside CarryEnds that report is an
// exception, and one leaving a destructor terminates the program. Call Close() first where a
// failed close matters.
RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

// The source is left at -1, so exactly one object closes the descriptor.
RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      writeRefusal_(other.writeRefusal_),
      recordSize_(other.recordSize_),
      path_(std::move(other.path_)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    writeRefusal_ = other.writeRefusal_;
    recordSize_ = other.recordSize_;
    path_ = std::move(other.path_);
  }
  return *this;
}

bool RecordFile::Open(const std::string& path, std::size_t recordSize) { return OpenWith(path, recordSize, true); }

bool RecordFile::OpenForWriting(const std::string& path, std::size_t recordSize) {
  return OpenWith(path, recordSize, false);
}

// Tries read/write first. With allowReadOnly, a refusal such as EROFS is remembered and the file
// opened for reading: Read then works, and Write ends the program naming EROFS. On false the
// object is closed and errno tells why.
bool RecordFile::OpenWith(const std::string& path, std::size_t recordSize, bool allowReadOnly) {
  Close();
  int writeRefusal = 0;
  int fd = OpenPlainFile(path, O_RDWR);
  if (fd < 0 && allowReadOnly && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writeRefusal = errno;
    fd = OpenPlainFile(path, O_RDONLY);
  }
  if (fd < 0) return false;
  fd_ = fd;
  writeRefusal_ = writeRefusal;
  // A size of 0 becomes 1, since RecordCount divides by it.
  recordSize_ = recordSize == 0 ? 1 : recordSize;
  path_ = path;
  return true;
}

void RecordFile::CreatePrivate(const std::string& path, std::size_t recordSize) {
  Close();
  Adopt(CreateWorkFile(path, 0600), path, recordSize);
}

// Empties an existing file in place, where CreatePrivate removes it and makes a new one that only
// the owner can open.
void RecordFile::Create(const std::string& path, std::size_t recordSize) {
  Close();
  const int fd = OpenPlainFile(path, O_RDWR | O_CREAT | O_TRUNC, kNewFileMode);
  if (fd < 0) RunTimeError(path, errno);
  Adopt(fd, path, recordSize);
}

void RecordFile::Adopt(int fd, const std::string& path, std::size_t recordSize) {
  fd_ = fd;
  writeRefusal_ = 0;
  recordSize_ = recordSize == 0 ? 1 : recordSize;
  path_ = path;
}

// An existing file that can only be read is kept and opened read-only. Any other failure to open
// goes on to Create, which ends the program if it fails too.
void RecordFile::OpenOrCreate(const std::string& path, std::size_t recordSize) {
  if (!Open(path, recordSize)) Create(path, recordSize);
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  // The member is cleared before closing, so a reported failure cannot lead to a second close of a
  // number that may already belong to another file. path_ stays, to name the file in later errors.
  const int fd = std::exchange(fd_, -1);
  writeRefusal_ = 0;
  // A failed close can mean lost writes (a full or vanished disk); EINTR leaves
  // the descriptor closed on Linux and is no loss of data.
  if (::close(fd) != 0 && errno != EINTR) RunTimeError(path_, errno);
}

void RecordFile::CloseInBackground() {
  if (fd_ < 0) return;
  writeRefusal_ = 0;
  platform::CloseInBackground(std::exchange(fd_, -1));
}

std::uint64_t RecordFile::SizeInBytes() const {
  struct stat st {};
  if (fd_ < 0) RunTimeError(path_, EBADF);
  if (::fstat(fd_, &st) != 0) RunTimeError(path_, errno);
  return static_cast<std::uint64_t>(st.st_size);
}

// Counts whole records only: 300 bytes of 128-byte records are 2, and Append then writes at byte
// 256, over the 44 left over.
std::uint64_t RecordFile::RecordCount() const { return SizeInBytes() / recordSize_; }

// The index is scaled by the record size, but the length read is that of `out`. False means the
// file ended first, and `out` may then be partly filled.
bool RecordFile::Read(std::uint64_t index, std::span<std::uint8_t> out) {
  if (fd_ < 0) RunTimeError(path_, EBADF);
  return ReadAt(fd_, path_, out, OffsetOf(path_, index, recordSize_)) == out.size();
}

// Returns its failures instead of ending the program: 0 when `out` is filled, -1 when the file
// ends first, otherwise the errno. The offset counts bytes, not records.
int RecordFile::ReadAtOffset(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (fd_ < 0) return EBADF;
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return -1;
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return -1;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

std::optional<std::vector<std::uint8_t>> RecordFile::Read(std::uint64_t index) {
  std::vector<std::uint8_t> record(recordSize_);
  if (!Read(index, record)) return std::nullopt;
  return record;
}

// The length of `record` is not checked against the record size; a longer span runs on into the
// records after it.
void RecordFile::Write(std::uint64_t index, std::span<const std::uint8_t> record) {
  if (fd_ < 0) RunTimeError(path_, EBADF);
  // Opened read-only because writing was refused: report that refusal, not a
  // "bad file descriptor".
  if (writeRefusal_ != 0) RunTimeError(path_, writeRefusal_);
  WriteAt(fd_, path_, record, OffsetOf(path_, index, recordSize_));
}

// Writes the pieces end to end from the start of record `index`, as if they were one span, in
// batches of up to kMostPieces.
void RecordFile::WriteGathered(std::uint64_t index, std::span<const std::span<const std::uint8_t>> pieces) {
  if (fd_ < 0) RunTimeError(path_, EBADF);
  if (writeRefusal_ != 0) RunTimeError(path_, writeRefusal_);
  // At most this many pieces a call (the system's limit is at least 1024).
  constexpr std::size_t kMostPieces = 1024;
  std::vector<iovec> vectors;
  vectors.reserve(std::min(pieces.size(), kMostPieces));
  off_t at = OffsetOf(path_, index, recordSize_);
  for (std::size_t k = 0; k < pieces.size();) {
    vectors.clear();
    std::size_t bytes = 0;
    for (; k < pieces.size() && vectors.size() < kMostPieces; ++k) {
      if (pieces[k].empty()) continue;
      // The system only reads from the pieces.
      vectors.push_back(iovec{const_cast<std::uint8_t*>(pieces[k].data()), pieces[k].size()});
      bytes += pieces[k].size();
    }
    if (vectors.empty()) break;
    const ssize_t n = ::pwritev(fd_, vectors.data(), static_cast<int>(vectors.size()), at);
    if (n < 0 && errno != EINTR) RunTimeError(path_, errno);
    // An interrupted call counts as 0 bytes written, so the whole batch goes through WriteAt
    // below.
    std::size_t skip = n < 0 ? 0 : static_cast<std::size_t>(n);
    if (skip == bytes) {
      at += static_cast<off_t>(bytes);
      continue;
    }
    // A short or interrupted write: the rest of these pieces one by one.
    at += static_cast<off_t>(skip);
    // With pieces of 100, 50 and 80 bytes and 120 written, the first is skipped and leaves skip at
    // 20; the second is written from its byte 20 (30 bytes), the third whole.
    for (const iovec& v : vectors) {
      if (skip >= v.iov_len) {
        skip -= v.iov_len;
        continue;
      }
      const auto* base = static_cast<const std::uint8_t*>(v.iov_base);
      WriteAt(fd_, path_, std::span(base + skip, v.iov_len - skip), at);
      at += static_cast<off_t>(v.iov_len - skip);
      skip = 0;
    }
  }
}

void RecordFile::Append(std::span<const std::uint8_t> record) {
  // After the last whole record, as a typed file's seek to its size does: a
  // partial record left by a crash is overwritten rather than misaligning all
  // that follow.
  Write(RecordCount(), record);
}

// A count beyond the present end lengthens the file with zero bytes.
void RecordFile::Truncate(std::uint64_t records) {
  if (fd_ < 0) RunTimeError(path_, EBADF);
  if (writeRefusal_ != 0) RunTimeError(path_, writeRefusal_);
  if (::ftruncate(fd_, OffsetOf(path_, records, recordSize_)) != 0) RunTimeError(path_, errno);
}

void RecordFile::StartWriteback(std::uint64_t offset, std::uint64_t length) {
  StartWritebackInBackground(fd_, offset, length);
}

void RecordFile::Sync() {
  if (fd_ < 0) RunTimeError(path_, EBADF);
  if (::fsync(fd_) != 0 && errno != EINVAL) RunTimeError(path_, errno);
}

// Nullopt leaves errno set for the caller, but a read error after the opening ends the program.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
  const int fd = OpenPlainFile(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  // Cuts the buffer to what was read, in case the file shrank after fstat.
  bytes.resize(ReadAt(fd, path, bytes, 0));
  ::close(fd);
  return bytes;
}

// Text ends at the first Ctrl-Z or the end of the file. "AB\r\nC" gives "AB" and "C"; a final
// newline adds no empty line.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path) {
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  constexpr char kCtrlZ = 26;
  std::vector<std::string> lines;
  std::string current;
  const auto endLine = [&] {
    if (!current.empty() && current.back() == '\r') current.pop_back();
    lines.push_back(std::move(current));
    // A moved-from string has unspecified contents, so it is cleared before the next line.
    current.clear();
  };
  for (const std::uint8_t b : *bytes) {
    const char c = static_cast<char>(b);
    if (c == kCtrlZ) break;
    if (c == '\n') endLine();
    else current += c;
  }
  if (!current.empty()) endLine();
  return lines;
}

namespace {

// The work file beside `path` with `bytes`, closed; flushed when asked.
std::string FillWorkFile(const std::string& path, std::span<const std::uint8_t> bytes, bool flush) {
  // Being in the same directory keeps the work file on the same file system, which rename needs.
  const std::string workPath = path + ".$$$";
  // A link or a special file in the file's place is refused before anything is written.
  const bool replacing = ExistingPlainFile(path);
  // A new file gets what the umask leaves of 0666.  The work file of a
  // replaced one starts private and takes over the old permissions in
  // ReplaceFile, before it takes the name.
  const int fd = CreateWorkFile(workPath, replacing ? 0600 : kNewFileMode);
  WriteAt(fd, workPath, bytes, 0);
  if (flush && ::fsync(fd) != 0 && errno != EINVAL) RunTimeError(workPath, errno);
  if (::close(fd) != 0 && errno != EINTR) RunTimeError(workPath, errno);
  return workPath;
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  ReplaceFile(FillWorkFile(path, bytes, false), path);  // flushes the work file before the rename
}

// Only prepares the replacement: the file at `path` is untouched until the returned work file is
// renamed over it, normally by ReplaceFile.
std::string WriteWorkFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  return FillWorkFile(path, bytes, true);
}

void ReplaceFile(const std::string& workPath, const std::string& dataPath) {
  // The replaced file's permissions stay (a BBS file may be shared with
  // other accounts).
  struct stat data {};
  const bool replacing = ExistingPlainFile(dataPath, &data);
  // Through a descriptor of the plain file itself: whatever took the work
  // file's name meanwhile is refused, never changed.
  const int fd = OpenPlainFile(workPath, O_RDONLY);
  if (fd < 0) RunTimeError(workPath, errno);
  // The mask drops the file type bits and keeps the permissions: 0100644 becomes 0644. A new file
  // keeps the mode it was created with.
  const bool chmodFailed = replacing && ::fchmod(fd, data.st_mode & 07777) != 0;
  // The contents must reach the disk before the rename, or a crash could leave the name on a file
  // whose data was never written.
  if (chmodFailed || (::fsync(fd) != 0 && errno != EINVAL)) {
    const int error = errno;
    ::close(fd);
    RunTimeError(workPath, error);
  }
  ::close(fd);
  RenameOver(workPath, dataPath);
  // The rename itself is durable only once the directory is flushed.
  SyncDirectoryOf(dataPath);
}

// Leaves the permissions alone when no plain file is at dataPath.
void RecordFile::TakePermissionsOf(const std::string& dataPath) {
  if (fd_ < 0) RunTimeError(path_, EBADF);
  struct stat st {};
  if (ExistingPlainFile(dataPath, &st) && ::fchmod(fd_, st.st_mode & 07777) != 0) RunTimeError(path_, errno);
}

void RenameOver(const std::string& workPath, const std::string& dataPath) {
  if (::rename(workPath.c_str(), dataPath.c_str()) != 0) RunTimeError(dataPath, errno);
}

void SyncDirectoryOf(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  // A bare file name has no directory part, so the current directory is flushed.
  SyncPath(dir.empty() ? std::string(".") : dir, O_RDONLY | O_DIRECTORY);
}

void SyncTogether(const std::vector<std::string>& paths) {
  std::vector<int> fds;
  std::vector<const std::string*> names;
  for (const std::string& path : paths) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing file is skipped, so names is kept in step with fds: with the second of three paths
    // missing, fds[1] belongs to the third.
    if (fd < 0 && errno == ENOENT) continue;
    if (fd < 0) RunTimeError(path, errno);
    fds.push_back(fd);
    names.push_back(&path);
  }
  // Every file's writing starts at once; each flush then waits only for what
  // is left of its own.
  for (const int fd : fds) (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  int error = 0;
  std::size_t failed = 0;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    // Starting the writing does not make it durable, so each file still needs its fsync. After the
    // first failure no more are flushed, but all are closed before the report.
    if (error == 0 && ::fsync(fds[i]) != 0 && errno != EINVAL) {
      error = errno;
      failed = i;
    }
  }
  for (const int fd : fds) ::close(fd);
  if (error != 0) RunTimeError(*names[failed], error);
}

// Returns 0 when writing looks possible, else the errno. A file replaced whole is renamed over, so
// the directory's permissions count and not its own: a 0444 file in a writable directory gives 0.
int WriteRefusal(const std::string& path, bool replacedWhole) {
  const auto directoryRefusal = [&] {
    const std::string dir = DirectoryOf(path);
    return ::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? directoryRefusal() : errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (replacedWhole) return directoryRefusal();
  // Without O_TRUNC the probe leaves the contents alone, and O_NONBLOCK keeps it from waiting on a
  // FIFO that has no reader.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

int ReadRefusal(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  // A directory opens for reading without an error, so it has to be told apart here.
  const int result = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  ::close(fd);
  return result;
}

// True for errors that speak of the system's state (descriptors, memory, input/output) rather than
// of the path, as ENOENT or EACCES do.
bool IsSystemShortage(int errnoValue) {
  switch (errnoValue) {
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case ENOBUFS:
    case EIO: return true;
    default: return false;
  }
}

// Follows links and counts special files as existing, unlike ExistingPlainFile; a link to nothing
// gives false.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

// Replaces an existing `to` and returns false on failure, where RenameOver ends the program.
// Nothing is flushed.
bool RenameFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

}  // namespace platform
