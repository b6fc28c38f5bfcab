#include "door/bbs/user_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "common/le_bytes.h"
#include "common/lstring.h"
#include "common/real_convert.h"
#include "common/text.h"
#include "door/bank/call_state.h"
#include "door/bbs/bbs_errors.h"
#include "door/bbs/bbs_family.h"
#include "platform/paths.h"
#include "platform/record_file.h"

namespace {

enum class Width { Int16, Word, Long };

struct Format {
  std::size_t headerSize = 0;
  std::size_t recordSize = 0;
  std::size_t nameOffset = 0;  // LString[35]
  std::size_t kbOffset = 0;
  Width kbWidth = Width::Long;
  std::size_t minutesOffset = 0;
  Width minutesWidth = Width::Int16;
};

std::optional<Format> FormatOf(BbsFamily family) {
  switch (family) {
    case BbsFamily::RemoteAccess: return Format{0, 1016, 0, 476, Width::Long, 480, Width::Int16};
    case BbsFamily::SuperBbs: return Format{0, 158, 0, 144, Width::Int16, 146, Width::Int16};
    case BbsFamily::Concord: return Format{10, 500, 4, 361, Width::Long, 359, Width::Word};
    case BbsFamily::None: break;
  }
  return std::nullopt;
}

constexpr std::size_t kNameWidth = 36;

// A stored -1 (all bits set) means nothing counted yet; an unsigned word keeps 65535.
std::int32_t GetCounter(std::span<const std::uint8_t> record, std::size_t offset, Width width) {
  std::int32_t value = 0;
  switch (width) {
    case Width::Int16: value = GetI16(record, offset); break;
    case Width::Word: return GetU16(record, offset);
    case Width::Long: value = GetI32(record, offset); break;
  }
  return value == -1 ? 0 : value;
}

std::vector<std::uint8_t> EncodeCounter(std::int32_t value, Width width) {
  std::vector<std::uint8_t> bytes(width == Width::Long ? 4 : 2);
  switch (width) {
    case Width::Int16: PutI16(bytes, 0, ClampToInt(value)); break;
    case Width::Word: PutU16(bytes, 0, ClampToWord(value)); break;
    case Width::Long: PutI32(bytes, 0, value); break;
  }
  return bytes;
}

std::string NameKey(std::span<const std::uint8_t> record, const Format& format) {
  return UpperCase(DecodeLString(record.subspan(format.nameOffset, kNameWidth)));
}

// The stored name as it is, without a copy.
std::string_view StoredName(std::span<const std::uint8_t> record, const Format& format) {
  return LStringView(record.subspan(format.nameOffset, kNameWidth));
}

struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return FileStamp{static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// The index of one run: upper-cased name to the first record that holds it,
// and the file's size and change time when the index last agreed with it.
struct RunIndex {
  bool active = false;
  bool built = false;
  std::string path;
  std::size_t recordSize = 0;
  FileStamp stamp;
  std::unordered_map<std::string, std::uint64_t> records;
};

RunIndex runIndex;

// Opens the user file of the selected family into `file` and gives its layout.
Format OpenUserFile(platform::RecordFile& file, std::string& path) {
  const BbsFamily family = CurrentBbsFamily();
  const auto format = FormatOf(family);
  const std::string name = UserFileName(family);
  if (format) path = platform::ResolveFile(gCall.bbsPath, name);
  // Read/write access or none, as the BBS's own programs open it: a file the
  // bank may read but not change is no usable user file.
  if (!format || !file.OpenForWriting(path, 1)) FatalError("Cannot access " + gCall.bbsPath + name);
  return *format;
}

Format LayoutOfRun() { return FormatOf(CurrentBbsFamily()).value_or(Format{}); }

std::uint64_t RecordsIn(const platform::RecordFile& file, const Format& f) {
  const std::uint64_t size = file.SizeInBytes();
  return size < f.headerSize ? 0 : (size - f.headerSize) / f.recordSize;
}

// The user file of the selected family, opened for one operation.
class UserFile {
 public:
  UserFile() {
    format_ = OpenUserFile(file_, path_);
    record_.resize(format_.recordSize);
  }

  // The first record holding the name, read into Record(); false when none.
  bool Find(const std::string& name) {
    const std::string key = UpperCase(name);
    if (!runIndex.active) return Scan(key, nullptr);
    // The index holds only while the file is as it saw it: a change by another
    // node may have given an earlier record the name.
    if (!IndexIsForThisFile() || StampOf(path_) != runIndex.stamp) return Rebuild(key);
    const auto it = runIndex.records.find(key);
    if (it == runIndex.records.end()) return false;
    if (ReadRecord(it->second) && NameKey(record_, format_) == key) {
      found_ = it->second;
      return true;
    }
    return Rebuild(key);  // changed within the stamp's resolution
  }

  bool Empty() const { return RecordCount() == 0; }
  const std::string& Path() const { return path_; }

  std::span<const std::uint8_t> Record() const { return record_; }
  const Format& Layout() const { return format_; }

  // Rewrites one field of the record found last, in place.
  void WriteField(std::size_t offset, std::span<const std::uint8_t> bytes) {
    file_.Write(RecordOffset(found_) + offset, bytes);
    // Our own change moves no name: the index still agrees with the file.
    if (runIndex.active && IndexIsForThisFile()) runIndex.stamp = StampOf(path_);
  }

  void Close() { file_.Close(); }

 private:
  bool IndexIsForThisFile() const {
    return runIndex.built && runIndex.path == path_ && runIndex.recordSize == format_.recordSize;
  }

  std::uint64_t RecordOffset(std::uint64_t index) const { return format_.headerSize + index * format_.recordSize; }

  std::uint64_t RecordCount() const { return RecordsIn(file_, format_); }

  bool ReadRecord(std::uint64_t index) { return file_.Read(RecordOffset(index), record_); }

  // Reads every record from the first; stops at the first match unless it is
  // filling an index, which keeps the first position of every name.
  bool Scan(const std::string& key, std::unordered_map<std::string, std::uint64_t>* index) {
    bool found = false;
    std::vector<std::uint8_t> match;
    const std::uint64_t count = RecordCount();
    for (std::uint64_t i = 0; i < count; ++i) {
      if (!ReadRecord(i)) break;
      const std::string recordKey = NameKey(record_, format_);
      if (index != nullptr) index->try_emplace(recordKey, i);
      if (!found && recordKey == key) {
        found = true;
        found_ = i;
        if (index == nullptr) return true;
        match = record_;
      }
    }
    if (found) record_ = std::move(match);
    return found;
  }

  bool Rebuild(const std::string& key) {
    runIndex.records.clear();
    runIndex.path = path_;
    runIndex.recordSize = format_.recordSize;
    runIndex.stamp = StampOf(path_);
    const bool found = Scan(key, &runIndex.records);
    runIndex.built = true;
    return found;
  }

  Format format_;
  std::string path_;
  platform::RecordFile file_;
  std::vector<std::uint8_t> record_;
  std::uint64_t found_ = 0;
};

void SetCounter(const std::string& name, std::int32_t value, bool kb) {
  UserFile file;
  if (!file.Find(name)) {
    file.Close();
    FatalError("Cannot access user record for " + name);
  }
  const Format& f = file.Layout();
  const Width width = kb ? f.kbWidth : f.minutesWidth;
  file.WriteField(kb ? f.kbOffset : f.minutesOffset, EncodeCounter(value, width));
  file.Close();
}

}  // namespace

bool BbsUserExists(const std::string& name) {
  UserFile file;
  const bool found = file.Find(name);
  file.Close();
  return found;
}

BbsUsage GetBbsUsage(const std::string& name) {
  UserFile file;
  BbsUsage usage;
  if (file.Find(name)) {
    const Format& f = file.Layout();
    usage.kbToday = GetCounter(file.Record(), f.kbOffset, f.kbWidth);
    usage.minutesToday = GetCounter(file.Record(), f.minutesOffset, f.minutesWidth);
  }
  file.Close();
  return usage;
}

void RequireBbsUsers() {
  UserFile file;
  const bool empty = file.Empty();
  const std::string path = file.Path();
  file.Close();
  if (empty) FatalError("Cannot access " + path + ": it holds no users");
}

void SetBbsKbToday(const std::string& name, std::int32_t value) { SetCounter(name, value, true); }

void SetBbsMinutesToday(const std::string& name, std::int32_t value) { SetCounter(name, value, false); }

void BeginUserFileRun() {
  runIndex = RunIndex{};
  runIndex.active = true;
}

void EndUserFileRun() { runIndex = RunIndex{}; }

// ---- the user file held for a run ----

BbsUserRun::BbsUserRun() {
  const Format f = OpenUserFile(file_, path_);
  record_.resize(f.recordSize);
  ReadNames();
}

void BbsUserRun::ReadNames() {
  const std::unique_lock<std::shared_mutex> held(namesHeld_);
  const Format f = LayoutOfRun();
  first_.Clear();
  count_ = RecordsIn(file_, f);
  first_.Reserve(static_cast<std::size_t>(count_));
  // About a mebibyte of whole records per read.
  const std::uint64_t perRead = std::max<std::uint64_t>(1, (1u << 20) / f.recordSize);
  std::vector<std::uint8_t> block;
  for (std::uint64_t at = 0; at < count_; at += perRead) {
    const std::uint64_t n = std::min(perRead, count_ - at);
    // n records of at most a mebibyte: within size_t on every target.
    block.resize(static_cast<std::size_t>(n * f.recordSize));
    if (!file_.Read(f.headerSize + at * f.recordSize, block)) {
      count_ = at;  // shortened meanwhile
      break;
    }
    const auto nameOf = [&](std::uint64_t i) { return StoredName(std::span(block).subspan(static_cast<std::size_t>(i * f.recordSize), f.recordSize), f); };
    for (std::uint64_t i = 0; i < n; ++i) first_.Prefetch(nameOf(i));
    for (std::uint64_t i = 0; i < n; ++i) first_.AddFirst(nameOf(i), at + i);
  }
}

bool BbsUserRun::Exists(std::string_view name) const { return first_.Contains(name); }

void BbsUserRun::Prefetch(std::string_view name) const { first_.Prefetch(name); }

void BbsUserRun::Fetch(std::span<const std::string_view> names) {
  std::vector<std::uint64_t> records;
  records.reserve(names.size());
  for (const std::string_view name : names) first_.Prefetch(name);
  for (const std::string_view name : names)
    if (const std::optional<std::uint64_t> at = first_.Find(name)) records.push_back(*at);
  FetchRecords(records);
}

void BbsUserRun::FetchRecords(std::span<const std::uint64_t> records) {
  const Format f = LayoutOfRun();
  std::vector<std::uint64_t> wanted;
  wanted.reserve(records.size());
  for (const std::uint64_t at : records)
    if (!pending_.contains(at)) wanted.push_back(at);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  fetched_.clear();
  fetchedBytes_.clear();
  // Records a few apart come in one read: the bytes between cost less than
  // a read of their own.
  constexpr std::uint64_t kGap = 8;
  // The reads' buffer, not filled first (zeroing it for every run cost more
  // than the read itself), and not kept: it can be as large as the block's users.
  std::unique_ptr<std::uint8_t[]> buffer;
  std::size_t capacity = 0;
  for (std::size_t i = 0; i < wanted.size();) {
    std::size_t j = i + 1;
    while (j < wanted.size() && wanted[j] - wanted[j - 1] <= kGap) ++j;
    const std::uint64_t from = wanted[i];
    const auto length = static_cast<std::size_t>((wanted[j - 1] - from + 1) * f.recordSize);
    if (capacity < length) {
      buffer = std::make_unique_for_overwrite<std::uint8_t[]>(length);
      capacity = length;
    }
    const std::span<std::uint8_t> run(buffer.get(), length);
    // A run the file no longer holds is left to the single reads.
    if (file_.Read(f.headerSize + from * f.recordSize, run)) {
      for (std::size_t k = i; k < j; ++k) {
        fetched_.emplace(wanted[k], fetchedBytes_.size());
        const auto at = run.begin() + static_cast<std::ptrdiff_t>((wanted[k] - from) * f.recordSize);
        fetchedBytes_.insert(fetchedBytes_.end(), at, at + static_cast<std::ptrdiff_t>(f.recordSize));
      }
    }
    i = j;
  }
}

void BbsUserRun::Written(std::uint64_t batch) {
  std::erase_if(pending_, [batch](const auto& entry) { return entry.second.batch <= batch; });
  fetched_.clear();
}

bool BbsUserRun::ReadCurrent(std::uint64_t index) {
  if (const auto it = pending_.find(index); it != pending_.end()) {
    record_ = it->second.record;
    return true;
  }
  if (const auto it = fetched_.find(index); it != fetched_.end()) {
    const auto at = fetchedBytes_.begin() + static_cast<std::ptrdiff_t>(it->second);
    std::copy(at, at + static_cast<std::ptrdiff_t>(record_.size()), record_.begin());
    return true;
  }
  const Format f = LayoutOfRun();
  return file_.Read(f.headerSize + index * f.recordSize, record_);
}

std::optional<BbsUsage> BbsUserRun::Usage(const std::string& name) { return UsageAt(first_.Find(name), name); }

std::optional<BbsUsage> BbsUserRun::UsageAt(std::optional<std::uint64_t> at, const std::string& name) {
  const Format f = LayoutOfRun();
  // Another node may have moved or renamed users since the names were read.
  if (!at || !ReadCurrent(*at) || !SameUpperCased(StoredName(record_, f), name)) {
    fetched_.clear();  // read before the move
    ReadNames();  // names only: our own changes waiting in pending_ move none
    at = first_.Find(name);
    if (!at || !ReadCurrent(*at)) return std::nullopt;
  }
  found_ = *at;
  return BbsUsage{GetCounter(record_, f.kbOffset, f.kbWidth), GetCounter(record_, f.minutesOffset, f.minutesWidth)};
}

BbsFieldWrite BbsUserRun::SetField(bool kb, std::int32_t value) {
  const Format f = LayoutOfRun();
  const std::size_t offset = kb ? f.kbOffset : f.minutesOffset;
  BbsFieldWrite write{f.headerSize + found_ * f.recordSize + offset, EncodeCounter(value, kb ? f.kbWidth : f.minutesWidth)};
  std::copy(write.bytes.begin(), write.bytes.end(), record_.begin() + static_cast<std::ptrdiff_t>(offset));
  pending_[found_] = Pending{record_, batch_};
  return write;
}

BbsFieldWrite BbsUserRun::SetKbToday(std::int32_t value) { return SetField(true, value); }
BbsFieldWrite BbsUserRun::SetMinutesToday(std::int32_t value) { return SetField(false, value); }
