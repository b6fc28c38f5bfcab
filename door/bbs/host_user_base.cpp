/*
 * Builds the set of current users from a user.tab or a name list and answers whether an account's
 * owner is still among them. A user.tab is read block by block, each whole record going through
 * ParseUserTabRecord and AddRecord to fill both the names and the live flags by number; a name
 * list is read whole and fills only the names. StillAUser then picks the number or the name to ask
 * by. Read failures come back as text in error, with no partial base.
 */
#include "door/bbs/host_user_base.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/text.h"
#include "platform/plain_file.h"

namespace {

// Records read under one lock: large enough for few system calls, small
// enough that the host's writers wait at most a moment.
constexpr std::size_t kRecordsPerBlock = 256;

std::string Key(std::string_view name) { return UpperCase(TrimView(name)); }

// A prefix is dropped only when something follows it: 0x41 gives 4 * 16 + 1 = 65, while a bare 0x
// gives 0 because x is no digit. Leading zeros count towards the eight digits.
std::uint32_t HexNumber(std::string_view text) {
  text = TrimView(text);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  std::uint32_t value = 0;
  std::size_t digits = 0;
  for (const char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else return 0;
    if (++digits > 8) return 0;  // more than 32 bits is no flag word
    value = (value << 4) | digit;
  }
  return value;
}

// Opens without following a link planted in the file's place, and without
// blocking on a FIFO; refuses anything that is no regular file, naming it.
// The night ends on it with its own message, so the error is handed back.
int OpenRegular(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) {
    // Kept before OddFileKindAt, whose own calls may change errno.
    const int why = errno;
    const std::string kind = why == ENOENT ? std::string() : platform::OddFileKindAt(path);
    error = path + ": " + (kind.empty() ? std::string(std::strerror(why)) : kind + ", not a regular file");
    return -1;
  }
  // Asked of the open descriptor, not the path, so the answer is about the very file that will be
  // read.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const std::string kind = platform::OddFileKind(st.st_mode);
    error = path + ": " + (kind.empty() ? "a directory" : kind) + ", not a regular file";
    ::close(fd);
    return -1;
  }
  return fd;
}

// Short reads are continued until the buffer is full or the file ends; the end is no failure, and
// got below size is how ReadUserTab knows it.
bool ReadAt(int fd, std::uint8_t* to, std::size_t size, off_t at, std::size_t& got) {
  got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, to + got, size - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool LockRange(int fd, short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  while (::fcntl(fd, F_SETLKW, &lock) != 0)
    if (errno != EINTR) return false;
  return true;
}

}  // namespace

UserTabRecord ParseUserTabRecord(std::span<const std::uint8_t> record) {
  UserTabRecord r;
  std::size_t field = 0;
  std::size_t start = 0;
  const std::size_t end = std::min(record.size(), UserTabRecord::kSize);
  // i may equal end, so the record's end closes a last field that has no separator; the tests on i
  // < end keep that pass from reading beyond the record.
  for (std::size_t i = 0; i <= end && field <= UserTabRecord::kMiscField; ++i) {
    if (i < end && record[i] != '\t' && record[i] != '\n') continue;
    const std::string_view text(reinterpret_cast<const char*>(record.data()) + start, i - start);
    if (field == UserTabRecord::kAliasField) r.alias = std::string(text);
    if (field == UserTabRecord::kMiscField) r.misc = HexNumber(text);
    if (i < end && record[i] == '\n') break;
    ++field;
    start = i + 1;
  }
  return r;
}

void HostUserBase::AddRecord(std::span<const std::uint8_t> record, std::uint32_t number) {
  const UserTabRecord r = ParseUserTabRecord(record);
  // Inactive alone does not count as departed: misc 0x40 leaves a named user live, 0x41 does not.
  const bool live = !r.Deleted() && !TrimView(r.alias).empty();
  if (live_.size() < number) live_.resize(number, false);
  // A dead record still takes its slot, so user 3 stays at index 2 when user 2 is deleted.
  live_[number - 1] = live;
  if (live) AddName(r.alias);
}

void HostUserBase::AddName(std::string_view name) {
  std::string key = Key(name);
  if (!key.empty()) names_.insert(std::move(key));
}

HostUserBase HostUserBase::FromUserTab(std::span<const std::uint8_t> bytes) {
  HostUserBase base;
  base.numbered_ = true;
  const std::size_t records = bytes.size() / UserTabRecord::kSize;
  for (std::size_t i = 0; i < records; ++i)
    base.AddRecord(bytes.subspan(i * UserTabRecord::kSize, UserTabRecord::kSize), static_cast<std::uint32_t>(i + 1));
  return base;
}

HostUserBase HostUserBase::FromNameList(std::span<const std::uint8_t> bytes) {
  HostUserBase base;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    base.AddName(line);
    start = end + 1;
  }
  return base;
}

std::optional<HostUserBase> HostUserBase::ReadUserTab(const std::string& path, std::string& error) {
  const int fd = OpenRegular(path, error);
  if (fd < 0) return std::nullopt;
  HostUserBase base;
  base.numbered_ = true;
  std::vector<std::uint8_t> block(kRecordsPerBlock * UserTabRecord::kSize);
  std::uint32_t number = 1;
  for (off_t at = 0;; at += static_cast<off_t>(block.size())) {
    std::size_t got = 0;
    bool ok = LockRange(fd, F_RDLCK, at, static_cast<off_t>(block.size()));
    if (ok) ok = ReadAt(fd, block.data(), block.size(), at, got);
    // Saved before the unlock, whose fcntl could overwrite the reason.
    const int readError = errno;
    LockRange(fd, F_UNLCK, at, static_cast<off_t>(block.size()));
    if (!ok) {
      error = path + ": " + std::strerror(readError);
      ::close(fd);
      return std::nullopt;
    }
    for (std::size_t i = 0; i + UserTabRecord::kSize <= got; i += UserTabRecord::kSize)
      base.AddRecord(std::span<const std::uint8_t>(block).subspan(i, UserTabRecord::kSize), number++);
    // A file of exactly 256 records fills the first block and ends on a second read of 0 bytes.
    if (got < block.size()) break;
  }
  ::close(fd);
  return base;
}

std::optional<HostUserBase> HostUserBase::ReadNameList(const std::string& path, std::string& error) {
  const int fd = OpenRegular(path, error);
  if (fd < 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": " + std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return FromNameList(bytes);
}

bool HostUserBase::HasName(std::string_view name) const { return names_.count(Key(name)) != 0; }

// Zero and negatives are turned away before the cast to an unsigned size, and a number past the
// last record is false.
bool HostUserBase::HasNumber(std::int32_t number) const {
  return number >= 1 && static_cast<std::size_t>(number) <= live_.size() && live_[static_cast<std::size_t>(number) - 1];
}

bool HostUserBase::StillAUser(std::string_view name, std::int32_t boundNumber) const {
  // A bound number is used only against a numbered base: number 7 against a name list is looked up
  // by name, while against user.tab the name is not considered at all.
  return boundNumber != 0 && numbered_ ? HasNumber(boundNumber) : HasName(name);
}
