#pragma once
// A file of fixed-size records read front to back in large blocks, for the
// screens that walk a whole file (a bank of 100,000 accounts, a passbook of a
// million entries) without a system call per record.  Read-only; its own
// descriptor, so it can run beside a RecordFile open on the same file.
// Unexpected input/output errors end the program with the run-time error report.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

class RecordReader {
 public:
  // About this many bytes per read, rounded down to whole records (at least one).
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

  RecordReader() = default;
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // From the first record; false when the file does not exist or cannot be read.
  bool Open(const std::string& path, std::size_t recordSize);
  // The same, ending the program with the run-time error report when it cannot.
  void OpenOrFail(const std::string& path, std::size_t recordSize);
  bool IsOpen() const { return fd_ >= 0; }
  void Close();
  const std::string& Path() const { return path_; }

  // The next whole record, valid until the next call; empty at the end (a
  // partial record at the end of the file is never returned).
  std::span<const std::uint8_t> Next();

 private:
  void Fill();

  int fd_ = -1;
  std::size_t recordSize_ = 1;
  std::string path_;
  std::vector<std::uint8_t> block_;
  std::size_t filled_ = 0;  // bytes of block_ holding data
  std::size_t at_ = 0;      // the next record's offset in block_
  bool endOfFile_ = false;
};

}  // namespace platform
