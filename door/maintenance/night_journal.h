#pragma once
// The journal that makes a nightly run happen exactly once, whatever stops it
// (a kill, a crash, a full disk, a file it may not write): VLTRN.JNL beside
// VLTRN.DAT.  The night is done in blocks; each block's changes are first
// written to the journal as plain byte writes (and truncations) to the files
// by path, together with the point the night reaches after them, and only
// then made.  A run that finds a journal makes the last block's changes again
// (they are the same bytes, so making them twice is making them once) and
// goes on from that point.  Between blocks nothing is pending.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/record_file.h"

// The parts of a night, in order; a point is a part and a record position in it.
enum class NightStep : std::uint8_t {
  kAccounts = 1,           // BANKINFO.DAT, from the record at the position
  kRemoval = 2,            // the marked accounts leave BANKINFO.DAT
  kInvestments = 3,        // INVEST.DAT, from the record at the position
  kInvestmentCleanup = 4,  // the dead investments leave INVEST.DAT
  kMessages = 5,           // the message base is compacted
  kDone = 6,
};

struct NightPoint {
  NightStep step = NightStep::kAccounts;
  std::uint64_t position = 0;
  // The records of the step's file passed so far that its work file holds:
  // the work file is cut back to them when a stopped run goes on.
  std::uint64_t kept = 0;
  bool operator==(const NightPoint&) const = default;
};

// One block's changes, made in order.
struct NightChange {
  bool truncate = false;  // cut the file to `offset` bytes; else write `bytes` at `offset`
  std::string path;
  std::uint64_t offset = 0;
  std::vector<std::uint8_t> bytes;
};

class NightBatch {
 public:
  void Truncate(const std::string& path, std::uint64_t length);
  void Write(const std::string& path, std::uint64_t offset, std::vector<std::uint8_t> bytes);
  const std::vector<NightChange>& Changes() const { return changes_; }
  bool Empty() const { return changes_.empty(); }
  std::uint64_t Bytes() const { return bytes_; }

 private:
  std::vector<NightChange> changes_;
  std::uint64_t bytes_ = 0;
};

// The journal's two parts, as bytes: a fixed header (the night's date, the
// block number, the point after the block and the body's length and check)
// and the body (the block's changes).  Decoding checks everything it reads.
struct NightJournalHeader {
  std::uint32_t date = 0;  // yyyymmdd of the night
  std::uint64_t block = 0;
  NightPoint next;
  std::uint64_t bodyLength = 0;
  std::uint64_t bodyCheck = 0;  // NightBodyCheck of the body
};
inline constexpr std::size_t kNightJournalHeaderSize = 60;
// A checksum of the body, eight bytes at a step: the body is as large as the
// block of accounts it carries, and a bytewise CRC of it would cost as much as
// the night's own work on the block.
std::uint64_t NightBodyCheck(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeNightJournalHeader(const NightJournalHeader& header);
std::optional<NightJournalHeader> DecodeNightJournalHeader(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeNightBatch(const NightBatch& batch, std::uint64_t block);
std::optional<NightBatch> DecodeNightBatch(std::span<const std::uint8_t> bytes, std::uint64_t block);

class NightJournal {
 public:
  explicit NightJournal(std::string path);
  const std::string& Path() const { return path_; }

  // A night that was stopped: its last block is made again and its point is
  // given.  nullopt when no night was under way.  Ends the program when the
  // journal cannot be read or is damaged.
  std::optional<NightPoint> Resume();
  std::uint32_t Date() const { return date_; }

  // A new night of `date`, at its first point.
  void Begin(std::uint32_t date);
  // Journals the block, then makes its changes; the night is at `next` after it.
  void Commit(const NightBatch& batch, NightPoint next);
  // The files the night changed are flushed to the disk, then the journal goes.
  void Finish();
  // Closes the files held open (before one of them is replaced by a rename).
  void CloseFiles();

 private:
  void Make(const NightBatch& batch);
  // Writes that follow one another in a batch, all to `file`.
  void WriteRun(platform::RecordFile& file, std::span<const NightChange> writes);
  // Writes at most this far apart are made as one, with the bytes between
  // as the file holds them: a page costs less to copy than a system call.
  static constexpr std::uint64_t kMergeGap = 4096;
  platform::RecordFile& FileAt(const std::string& path, bool mayCreate);

  std::string path_;
  platform::RecordFile journal_;
  std::uint32_t date_ = 0;
  std::uint64_t block_ = 0;
  std::unordered_map<std::string, platform::RecordFile> open_;
  std::vector<std::string> changed_;
  std::uint64_t unhinted_ = 0;  // bytes made since the last writeback hint
  std::vector<std::size_t> order_;      // WriteRun's, kept from run to run
  std::vector<std::uint8_t> stretch_;
};
