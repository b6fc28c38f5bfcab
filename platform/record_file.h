#pragma once
// A file of fixed-size records, the typed file of the bank's formats.  Reads
// and writes are whole records at a record index; a short read is an error,
// never garbage.  Unexpected input/output errors end the program with the
// run-time error report (platform/program_end.h), as the conventions require.
// A link or a special file in a file's place is refused (platform/plain_file.h).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;

  // Opens an existing file for reading and writing (read-only when it is not
  // writable); false when it does not exist or cannot be opened.
  bool Open(const std::string& path, std::size_t recordSize);
  // The same without the read-only fallback: false unless it can be written.
  bool OpenForWriting(const std::string& path, std::size_t recordSize);
  // Creates (or truncates) the file.  Ends the program when it cannot.
  void Create(const std::string& path, std::size_t recordSize);
  // A work file only this account may read or write, with a copy of records,
  // which takes the data file's permissions when it replaces it.  Whatever
  // was left at its name is removed first, never written through.
  void CreatePrivate(const std::string& path, std::size_t recordSize);
  // Open, or create when it cannot be opened.
  void OpenOrCreate(const std::string& path, std::size_t recordSize);
  bool IsOpen() const { return fd_ >= 0; }
  void Close();
  // Closes the file on the side, for a file that nothing was written to and
  // whose last name has gone: the system frees its blocks and cached pages at
  // that close, which takes a while for a large file.
  void CloseInBackground();

  const std::string& Path() const { return path_; }
  std::uint64_t SizeInBytes() const;
  // Whole records in the file (a partial record at the end is not counted).
  std::uint64_t RecordCount() const;
  bool SizeIsWholeRecords() const { return SizeInBytes() % recordSize_ == 0; }

  // Reads record `index` into `out` (recordSize bytes).  False when the file
  // ends before the whole record.
  bool Read(std::uint64_t index, std::span<std::uint8_t> out);
  std::optional<std::vector<std::uint8_t>> Read(std::uint64_t index);
  // For readers on several threads: reads out.size() bytes at the byte
  // `offset`; 0 when all were read, -1 when the file ends before them, else
  // the system's error number.  Never ends the program.
  int ReadAtOffset(std::uint64_t offset, std::span<std::uint8_t> out) const;
  void Write(std::uint64_t index, std::span<const std::uint8_t> record);
  // Writes the pieces one after the other from record `index` on, in as few
  // system calls as the system allows: a pass that leaves records out of a
  // block writes what it keeps without moving it together first.
  void WriteGathered(std::uint64_t index, std::span<const std::span<const std::uint8_t>> pieces);
  void Append(std::span<const std::uint8_t> record);
  void Truncate(std::uint64_t records);
  // Flushes the data to the disk.
  void Sync();
  // A work file takes the permission bits of the file it is to replace (when
  // that exists), before it is flushed and renamed over it (RenameOver).
  void TakePermissionsOf(const std::string& dataPath);
  // Starts writing the bytes [offset, offset + length) to the disk on the
  // side (length 0: to the end of the file), so that a later Sync() has
  // little left to wait for.  Only a hint: nothing is reported.
  void StartWriteback(std::uint64_t offset, std::uint64_t length);

 private:
  bool OpenWith(const std::string& path, std::size_t recordSize, bool allowReadOnly);
  void Adopt(int fd, const std::string& path, std::size_t recordSize);

  int fd_ = -1;
  int writeRefusal_ = 0;  // the error of the refused read-write open, 0 when writable
  std::size_t recordSize_ = 1;
  std::string path_;
};

// Whole-file reads and writes of a byte file.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);
// The lines of a text file as a Linux BBS writes it: LF or CR LF ends, and
// nothing from a Ctrl-Z (the DOS end of text) on.  nullopt when unreadable.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path);
// Writes `bytes` to path via a work file in the same directory that is
// flushed and then renamed over it: a crash leaves the old or the new file.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
// The first half of that: `bytes` in a new work file beside `path`, flushed
// to the disk; its path, for ReplaceFile to give it the name later.
std::string WriteWorkFile(const std::string& path, std::span<const std::uint8_t> bytes);
// Gives `workPath` the permissions of `dataPath`, flushes it, then renames it
// over `dataPath` (never deleting the data file first).  Ends the program on
// failure.
void ReplaceFile(const std::string& workPath, const std::string& dataPath);

// Renames a work file that is already on the disk with its permissions
// (TakePermissionsOf, Sync) over `dataPath`.  The rename reaches the disk
// with the next flush of the directory (SyncDirectoryOf), so that a run of
// several replaced files flushes the directory once.  Ends the program on
// failure.
void RenameOver(const std::string& workPath, const std::string& dataPath);
// Flushes the directory that holds `path`: its new names, renames and
// deletions are on the disk.  Ends the program on failure.
void SyncDirectoryOf(const std::string& path);
// Flushes the files and directories at `paths` to the disk: the writing of
// all of them starts first, so that the flushes, made in turn, wait together
// for one commit of the file system's journal rather than each for one of
// its own.  A path that is not there is passed over.  Ends the program on
// the first failure.
void SyncTogether(const std::vector<std::string>& paths);

// Why `path` could not be written, as the system's error number; 0 when it
// can.  An existing file is opened for writing and closed again, unchanged; a
// missing one needs a directory that takes new files.  A file rewritten
// through a work file beside it (`replacedWhole`) needs that of its directory
// in any case.  Nothing is created or changed.
int WriteRefusal(const std::string& path, bool replacedWhole = false);
// Why `path` could not be read, as the system's error number (EISDIR for a
// directory); 0 when it can.
int ReadRefusal(const std::string& path);

// True for the errors that say the system, not the file, fails or is short
// of something (descriptors, memory, an I/O error): a file that could not be
// read for one of them is not "not found", and the end is a run-time error.
bool IsSystemShortage(int errnoValue);

bool FileExists(const std::string& path);
bool DeleteFile(const std::string& path);  // false when it could not be deleted
bool RenameFile(const std::string& from, const std::string& to);

}  // namespace platform
