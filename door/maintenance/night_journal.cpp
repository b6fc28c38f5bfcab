#include "door/maintenance/night_journal.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>

#include "common/crc32.h"
#include "common/le_bytes.h"
#include "door/runtime/local_screen.h"
#include "platform/background_io.h"
#include "platform/paths.h"
#include "platform/program_end.h"

namespace {

constexpr char kMagic[8] = {'V', 'X', 'J', 'R', 'N', 'L', '0', '1'};
// The body starts on its own page, so the small header is written alone.
constexpr std::uint64_t kBodyOffset = 4096;
constexpr std::size_t kHeaderCrcAt = 56;  // over every byte before it, the last four

void PutU64(std::span<std::uint8_t> b, std::size_t at, std::uint64_t v) {
  PutU32(b, at, static_cast<std::uint32_t>(v & 0xFFFFFFFFu));
  PutU32(b, at + 4, static_cast<std::uint32_t>(v >> 32));
}

std::uint64_t GetU64(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint64_t>(GetU32(b, at)) | (static_cast<std::uint64_t>(GetU32(b, at + 4)) << 32);
}

bool KnownStep(std::uint8_t step) {
  return step >= static_cast<std::uint8_t>(NightStep::kAccounts) && step <= static_cast<std::uint8_t>(NightStep::kDone);
}

// Reads the body field by field; every read is checked against what is left.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Take(std::size_t n, std::span<const std::uint8_t>& out) {
    if (n > bytes_.size() - at_) return false;
    out = bytes_.subspan(at_, n);
    at_ += n;
    return true;
  }
  bool U8(std::uint8_t& v) { return Number<1>(v, GetU8); }
  bool U16(std::uint16_t& v) { return Number<2>(v, GetU16); }
  bool U32(std::uint32_t& v) { return Number<4>(v, GetU32); }
  bool U64(std::uint64_t& v) { return Number<8>(v, GetU64); }
  std::size_t Left() const { return bytes_.size() - at_; }

 private:
  template <std::size_t N, class T>
  bool Number(T& v, T (*get)(std::span<const std::uint8_t>, std::size_t)) {
    std::span<const std::uint8_t> s;
    if (!Take(N, s)) return false;
    v = get(s, 0);
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

void Append(std::vector<std::uint8_t>& out, std::size_t n, auto put) {
  out.resize(out.size() + n);
  put(std::span<std::uint8_t>(out).subspan(out.size() - n));
}

[[noreturn]] void Damaged(const std::string& path) {
  LocalWriteLn("Fatal error: the journal " + path +
               " of a stopped maintenance run is damaged, so the run cannot tell how far it came; nothing was "
               "changed.  Restore the bank's files and the BBS user file from a backup and delete the journal.");
  platform::EndProgram(platform::kRunTimeErrorExitCode);
}

}  // namespace

std::uint64_t NightBodyCheck(std::span<const std::uint8_t> bytes) {
  // FNV-1a over little-endian words, the length mixed in at the end.
  constexpr std::uint64_t kPrime = 0x100000001B3ull;
  std::uint64_t h = 0xCBF29CE484222325ull;
  std::size_t at = 0;
  // One load per word where the machine is little-endian, as the words are.
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little)
      std::memcpy(&word, bytes.data() + at, sizeof word);
    else
      word = GetU64(bytes, at);
    h = (h ^ word) * kPrime;
  }
  for (; at < bytes.size(); ++at) h = (h ^ bytes[at]) * kPrime;
  return (h ^ bytes.size()) * kPrime;
}

void NightBatch::Truncate(const std::string& path, std::uint64_t length) {
  changes_.push_back(NightChange{true, path, length, {}});
}

void NightBatch::Write(const std::string& path, std::uint64_t offset, std::vector<std::uint8_t> bytes) {
  if (bytes.empty()) return;
  bytes_ += bytes.size();
  // Neighbouring fields of one record (a user's two counters) go as one write.
  if (!changes_.empty()) {
    NightChange& last = changes_.back();
    if (!last.truncate && last.path == path) {
      if (last.offset + last.bytes.size() == offset) {
        last.bytes.insert(last.bytes.end(), bytes.begin(), bytes.end());
        return;
      }
      if (offset + bytes.size() == last.offset) {
        bytes.insert(bytes.end(), last.bytes.begin(), last.bytes.end());
        last.bytes = std::move(bytes);
        last.offset = offset;
        return;
      }
    }
  }
  changes_.push_back(NightChange{false, path, offset, std::move(bytes)});
}

std::vector<std::uint8_t> EncodeNightJournalHeader(const NightJournalHeader& h) {
  std::vector<std::uint8_t> b(kNightJournalHeaderSize, 0);
  std::memcpy(b.data(), kMagic, sizeof kMagic);
  PutU32(b, 8, h.date);
  PutU8(b, 12, static_cast<std::uint8_t>(h.next.step));
  PutU64(b, 16, h.block);
  PutU64(b, 24, h.next.position);
  PutU64(b, 32, h.bodyLength);
  PutU64(b, 40, h.bodyCheck);
  PutU64(b, 48, h.next.kept);
  PutU32(b, kHeaderCrcAt, Crc32OfBuffer(std::span(b).first(kHeaderCrcAt)));
  return b;
}

std::optional<NightJournalHeader> DecodeNightJournalHeader(std::span<const std::uint8_t> b) {
  if (b.size() < kNightJournalHeaderSize || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  if (GetU32(b, kHeaderCrcAt) != Crc32OfBuffer(b.first(kHeaderCrcAt))) return std::nullopt;
  if (!KnownStep(b[12]) || b[13] != 0 || b[14] != 0 || b[15] != 0) return std::nullopt;
  NightJournalHeader h;
  h.date = GetU32(b, 8);
  h.next.step = static_cast<NightStep>(b[12]);
  h.block = GetU64(b, 16);
  h.next.position = GetU64(b, 24);
  h.bodyLength = GetU64(b, 32);
  h.bodyCheck = GetU64(b, 40);
  h.next.kept = GetU64(b, 48);
  if (h.next.kept > h.next.position) return std::nullopt;
  return h;
}

std::vector<std::uint8_t> EncodeNightBatch(const NightBatch& batch, std::uint64_t block) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(batch.Bytes()) + 12 + batch.Changes().size() * 96);
  Append(out, 12, [&](std::span<std::uint8_t> b) {
    PutU64(b, 0, block);
    PutU32(b, 8, static_cast<std::uint32_t>(batch.Changes().size()));
  });
  for (const NightChange& c : batch.Changes()) {
    Append(out, 3, [&](std::span<std::uint8_t> b) {
      PutU8(b, 0, c.truncate ? 1 : 0);
      PutU16(b, 1, static_cast<std::uint16_t>(c.path.size()));
    });
    out.insert(out.end(), c.path.begin(), c.path.end());
    Append(out, 16, [&](std::span<std::uint8_t> b) {
      PutU64(b, 0, c.offset);
      PutU64(b, 8, c.bytes.size());
    });
    out.insert(out.end(), c.bytes.begin(), c.bytes.end());
  }
  return out;
}

std::optional<NightBatch> DecodeNightBatch(std::span<const std::uint8_t> bytes, std::uint64_t block) {
  Reader r(bytes);
  std::uint64_t storedBlock = 0;
  std::uint32_t count = 0;
  if (!r.U64(storedBlock) || !r.U32(count) || storedBlock != block) return std::nullopt;
  NightBatch batch;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t kind = 0;
    std::uint16_t pathLength = 0;
    std::span<const std::uint8_t> path;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::span<const std::uint8_t> data;
    if (!r.U8(kind) || kind > 1 || !r.U16(pathLength) || pathLength == 0 || !r.Take(pathLength, path)) return std::nullopt;
    if (!r.U64(offset) || !r.U64(length) || length > r.Left() || !r.Take(static_cast<std::size_t>(length), data))
      return std::nullopt;
    // Offsets beyond what a file may hold are no change this run ever made.
    if (offset > (std::uint64_t{1} << 62) || (kind == 1 && length != 0)) return std::nullopt;
    const std::string name(path.begin(), path.end());
    if (name.find('\0') != std::string::npos) return std::nullopt;
    if (kind == 1)
      batch.Truncate(name, offset);
    else if (length == 0)
      return std::nullopt;
    else
      batch.Write(name, offset, std::vector<std::uint8_t>(data.begin(), data.end()));
  }
  if (r.Left() != 0) return std::nullopt;
  return batch;
}

NightJournal::NightJournal(std::string path) : path_(std::move(path)) {}

std::optional<NightPoint> NightJournal::Resume() {
  if (!platform::FileExists(path_)) return std::nullopt;
  if (!journal_.Open(path_, 1)) platform::RunTimeError(path_, errno != 0 ? errno : EACCES);
  std::vector<std::uint8_t> head(kNightJournalHeaderSize);
  // The first header is written before the night changes anything: a journal
  // without one (stopped as it was being made) leaves nothing to finish.
  const bool read = journal_.Read(0, head);
  if (std::all_of(head.begin(), head.end(), [](std::uint8_t b) { return b == 0; })) {
    journal_.Close();
    platform::DeleteFile(path_);
    return std::nullopt;
  }
  if (!read) Damaged(path_);
  const std::optional<NightJournalHeader> header = DecodeNightJournalHeader(head);
  if (!header) Damaged(path_);
  date_ = header->date;
  block_ = header->block;

  // A body that does not match the header belongs to a block whose changes
  // had not begun: the header's block was made in full before it was written.
  std::vector<std::uint8_t> body;
  const std::uint64_t size = journal_.SizeInBytes();
  if (size >= kBodyOffset && header->bodyLength <= size - kBodyOffset) {
    body.resize(static_cast<std::size_t>(header->bodyLength));
    if (journal_.Read(kBodyOffset, body) && NightBodyCheck(body) == header->bodyCheck) {
      if (const std::optional<NightBatch> batch = DecodeNightBatch(body, block_)) Make(*batch);
    }
  }
  return header->next;
}

void NightJournal::Begin(std::uint32_t date) {
  date_ = date;
  block_ = 0;
  journal_.CreatePrivate(path_, 1);  // it holds copies of user-file fields and entries
  Commit(NightBatch{}, NightPoint{});
}

void NightJournal::Commit(const NightBatch& batch, NightPoint next) {
  ++block_;
  const std::vector<std::uint8_t> body = EncodeNightBatch(batch, block_);
  journal_.Write(kBodyOffset, body);
  NightJournalHeader header;
  header.date = date_;
  header.block = block_;
  header.next = next;
  header.bodyLength = body.size();
  header.bodyCheck = NightBodyCheck(body);
  journal_.Write(0, EncodeNightJournalHeader(header));
  Make(batch);
  // The blocks' changes start on their way to the disk, so that the flush
  // at the end of the night has little left to wait for.
  unhinted_ += batch.Bytes();
  if (unhinted_ >= platform::kWritebackWorthBytes) {
    for (auto& [path, file] : open_) file.StartWriteback(0, 0);
    unhinted_ = 0;
  }
}

void NightJournal::Make(const NightBatch& batch) {
  const std::vector<NightChange>& changes = batch.Changes();
  for (std::size_t i = 0; i < changes.size();) {
    const NightChange& c = changes[i];
    platform::RecordFile& file = FileAt(c.path, c.truncate);
    if (c.truncate) {
      file.Truncate(c.offset);
      ++i;
      continue;
    }
    // The writes to this file that follow one another in the batch.
    std::size_t end = i + 1;
    while (end < changes.size() && !changes[end].truncate && changes[end].path == c.path) ++end;
    WriteRun(file, std::span(changes).subspan(i, end - i));
    i = end;
  }
}

void NightJournal::WriteRun(platform::RecordFile& file, std::span<const NightChange> writes) {
  // In the order of the places they go to; writes that lie close together
  // go as one: the stretch is read as it is now, the writes are laid over it
  // in the batch's order, and it is written back in one piece.  A block's
  // changes to the BBS user file are a field or two in each of hundreds of
  // records, most of them a record or two apart.
  order_.resize(writes.size());
  for (std::size_t k = 0; k < writes.size(); ++k) order_[k] = k;
  std::stable_sort(order_.begin(), order_.end(),
                   [&writes](std::size_t a, std::size_t b) { return writes[a].offset < writes[b].offset; });
  for (std::size_t k = 0; k < order_.size();) {
    const std::uint64_t from = writes[order_[k]].offset;
    std::uint64_t to = from + writes[order_[k]].bytes.size();
    std::size_t last = k + 1;
    for (; last < order_.size() && writes[order_[last]].offset <= to + kMergeGap; ++last)
      to = std::max<std::uint64_t>(to, writes[order_[last]].offset + writes[order_[last]].bytes.size());
    if (last == k + 1) {
      file.Write(from, writes[order_[k]].bytes);
      k = last;
      continue;
    }
    stretch_.resize(static_cast<std::size_t>(to - from));
    if (!file.Read(from, stretch_)) {
      // The file ends inside the stretch: each write on its own, in the batch's order.
      std::vector<std::size_t> inOrder(order_.begin() + static_cast<std::ptrdiff_t>(k),
                                       order_.begin() + static_cast<std::ptrdiff_t>(last));
      std::sort(inOrder.begin(), inOrder.end());
      for (const std::size_t w : inOrder) file.Write(writes[w].offset, writes[w].bytes);
      k = last;
      continue;
    }
    // Laid over in the batch's order, so that a later write to the same
    // place wins as it would have.
    std::vector<std::size_t> inOrder(order_.begin() + static_cast<std::ptrdiff_t>(k),
                                     order_.begin() + static_cast<std::ptrdiff_t>(last));
    std::sort(inOrder.begin(), inOrder.end());
    for (const std::size_t w : inOrder)
      std::copy(writes[w].bytes.begin(), writes[w].bytes.end(),
                stretch_.begin() + static_cast<std::ptrdiff_t>(writes[w].offset - from));
    file.Write(from, stretch_);
    k = last;
  }
}

platform::RecordFile& NightJournal::FileAt(const std::string& path, bool mayCreate) {
  auto it = open_.find(path);
  if (it == open_.end()) {
    platform::RecordFile file;
    // Only an append (cut to its start, then written) may make its file; a
    // file changed in place that has gone is an error, not a new file.
    if (mayCreate)
      file.OpenOrCreate(path, 1);
    else if (!file.Open(path, 1))
      platform::RunTimeError(path, ENOENT);
    it = open_.emplace(path, std::move(file)).first;
    bool known = false;
    for (const std::string& p : changed_) known = known || p == path;
    if (!known) changed_.push_back(path);
  }
  return it->second;
}

void NightJournal::CloseFiles() {
  for (auto& [path, file] : open_) file.Close();
  open_.clear();
}

void NightJournal::Finish() {
  CloseFiles();
  // With the changed files, the renames of the work files over the data
  // files and the files they deleted, in the journal's directory.
  std::vector<std::string> flush = changed_;
  const std::string directory = platform::DirectoryOf(path_);
  flush.push_back(directory.empty() ? std::string(".") : directory);
  platform::SyncTogether(flush);
  changed_.clear();
  // The end of the night is on the disk before the journal goes: a journal
  // that comes back after a power cut only says that the night is done.
  Commit(NightBatch{}, NightPoint{NightStep::kDone, 0});
  journal_.Sync();
  journal_.Close();
  platform::DeleteFile(path_);
}
