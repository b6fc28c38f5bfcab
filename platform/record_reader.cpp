#include "platform/record_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/plain_file.h"
#include "platform/program_end.h"

namespace platform {

RecordReader::~RecordReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool RecordReader::Open(const std::string& path, std::size_t recordSize) {
  Close();
  const int fd = OpenPlainFile(path, O_RDONLY);
  if (fd < 0) return false;
  // The kernel may read ahead further on a file read front to back.
  (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  fd_ = fd;
  path_ = path;
  recordSize_ = recordSize == 0 ? 1 : recordSize;
  const std::size_t records = kBlockBytes / recordSize_;
  block_.resize((records == 0 ? 1 : records) * recordSize_);
  filled_ = 0;
  at_ = 0;
  endOfFile_ = false;
  return true;
}

void RecordReader::OpenOrFail(const std::string& path, std::size_t recordSize) {
  errno = 0;
  if (!Open(path, recordSize)) RunTimeError(path, errno != 0 ? errno : ENOENT);
}

void RecordReader::Close() {
  if (fd_ < 0) return;
  // Nothing was written through this descriptor, so a failed close loses nothing.
  ::close(std::exchange(fd_, -1));
  block_ = {};
  filled_ = 0;
  at_ = 0;
}

void RecordReader::Fill() {
  // A partial record left at the end of the block moves to its front.
  const std::size_t rest = filled_ - at_;
  if (rest > 0) std::memmove(block_.data(), block_.data() + at_, rest);
  filled_ = rest;
  at_ = 0;
  // read() may return less than asked for, so only a return of 0 counts as the end of the file.
  while (filled_ < block_.size()) {
    const ssize_t n = ::read(fd_, block_.data() + filled_, block_.size() - filled_);
    if (n < 0) {
      if (errno == EINTR) continue;
      RunTimeError(path_, errno);
    }
    if (n == 0) {
      endOfFile_ = true;
      break;
    }
    filled_ += static_cast<std::size_t>(n);
  }
}

std::span<const std::uint8_t> RecordReader::Next() {
  if (fd_ < 0) return {};
  if (filled_ - at_ < recordSize_) {
    if (endOfFile_) return {};
    Fill();
    if (filled_ - at_ < recordSize_) return {};
  }
  const std::span<const std::uint8_t> record(block_.data() + at_, recordSize_);
  at_ += recordSize_;
  return record;
}

}  // namespace platform
