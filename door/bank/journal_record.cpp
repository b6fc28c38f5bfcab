/*
 * Turns a journal record into one checksummed block of bytes and back. The encoder checks nothing
 * and lays out what it is given, while the decoder proves the sizes first, then the CRC, then the
 * rules of the record's kind, and gives nullopt at the first failure. Both walk the same order:
 * fixed part, record part, passbook entries, messages, CRC. The fixed offsets are written out as
 * numbers in both functions, so a change to one must be made in the other.
 */
#include "door/bank/journal_record.h"

#include <algorithm>

#include "common/crc32.h"
#include "common/le_bytes.h"
#include "common/lstring.h"
#include "common/text.h"

namespace {

constexpr std::size_t kFixed = 2671;  // everything before the appended record
// One length byte and up to 12 characters.
constexpr std::size_t kNameField = 13;
// Two paths, each with a 2-byte length: 2 * (2 + 4096) = 8196 bytes.
constexpr std::size_t kMaxPaths = 2 * (2 + JournalRecord::kMaxPath);

// The record part of a save of the call: each path as a 2-byte length and its bytes.
std::vector<std::uint8_t> PathsPart(const JournalRecord& j) {
  // Low byte of the length first: a path of 300 bytes starts with 0x2C 0x01. Two empty paths still
  // give four zero bytes, and ReadPaths refuses a part without them.
  std::vector<std::uint8_t> out;
  for (const std::string* path : {&j.wayBackPath, &j.wayBackWork}) {
    const std::size_t n = std::min(path->size(), JournalRecord::kMaxPath);
    out.push_back(static_cast<std::uint8_t>(n & 0xFF));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.insert(out.end(), path->begin(), path->begin() + static_cast<std::ptrdiff_t>(n));
  }
  return out;
}

// The two paths, when the part holds exactly them.
bool ReadPaths(std::span<const std::uint8_t> part, JournalRecord& j) {
  std::size_t at = 0;
  for (std::string* path : {&j.wayBackPath, &j.wayBackWork}) {
    // The position never passes the end of the part, so this unsigned subtraction cannot wrap.
    if (part.size() - at < 2) return false;
    const std::size_t n = GetU16(part, at);
    at += 2;
    if (n > JournalRecord::kMaxPath || part.size() - at < n) return false;
    path->assign(part.begin() + static_cast<std::ptrdiff_t>(at), part.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  }
  // Bytes left over after the second path make the part invalid.
  return at == part.size();
}

// Nothing handed back, or a full path and another file beside it.
bool PlainWayBack(const JournalRecord& j) {
  // One path without the other is refused. Past this line both are non-empty, which front() and
  // back() below rely on.
  if (j.wayBackPath.empty() || j.wayBackWork.empty()) return j.wayBackPath.empty() && j.wayBackWork.empty();
  // Keeps the final slash: "/bbs/user.dat" gives "/bbs/".
  const auto directory = [](const std::string& path) { return path.substr(0, path.rfind('/') + 1); };
  const auto plain = [](const std::string& path) {
    return path.front() == '/' && path.back() != '/' && path.find('\0') == std::string::npos;
  };
  return plain(j.wayBackPath) && plain(j.wayBackWork) && j.wayBackPath != j.wayBackWork &&
         directory(j.wayBackPath) == directory(j.wayBackWork);
}

}  // namespace

// With no slash or backslash among the allowed characters, a name read from a journal cannot lead
// out of the directory it is joined to; refusing a leading dot also rules out "." and "..".
bool PlainFileName(const std::string& name) {
  if (name.empty() || name.size() > kNameField - 1 || name[0] == '.') return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '$' ||
                    c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::vector<std::uint8_t> EncodeJournal(const JournalRecord& j) {
  const bool saveCall = j.kind == JournalRecord::Kind::kSaveCall;
  const std::vector<std::uint8_t> part = saveCall ? PathsPart(j) : j.record;
  const std::size_t most = saveCall ? kMaxPaths : JournalRecord::kMaxRecord;
  // At most 8196, so the length fits its 2-byte field.
  const std::size_t n = part.size() > most ? most : part.size();
  const std::size_t entries = j.passbook.size();
  // The two message counts, present even when there are no messages.
  std::size_t messageBytes = 8;
  for (const PlacedMessage& m : j.messages.messages) messageBytes += MessageHeader::kSize + m.text.size();
  // The exact final size. An append of a 60-byte record with one passbook entry and no messages
  // takes 2671 + 60 + 8 + 60 + 8 + 4 = 2811 bytes.
  std::vector<std::uint8_t> out(kFixed + n + 8 + entries * PassbookEntry::kSize + messageBytes + 4, 0);
  const std::span<std::uint8_t> b(out);
  b[0] = 'V';
  b[1] = 'X';
  b[2] = 'J';
  b[3] = '2';
  PutU8(b, 4, static_cast<std::uint8_t>(j.kind));
  EncodeLString(b.subspan(5, kNameField), j.dataFile);
  EncodeLString(b.subspan(18, kNameField), j.workFile);
  PutU32(b, 31, j.recordSize);
  PutU32(b, 35, j.recordsBefore);
  PutI32(b, 39, j.accountIndex);
  std::copy(j.before.begin(), j.before.end(), out.begin() + 43);
  std::copy(j.after.begin(), j.after.end(), out.begin() + 1356);
  PutU16(b, 2669, static_cast<std::uint16_t>(n));
  std::copy(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(n), out.begin() + kFixed);
  std::size_t at = kFixed + n;
  PutU32(b, at, j.passbookBefore);
  PutU32(b, at + 4, static_cast<std::uint32_t>(entries));
  at += 8;
  for (const auto& entry : j.passbook) {
    std::copy(entry.begin(), entry.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    at += PassbookEntry::kSize;
  }
  PutU32(b, at, j.messages.headersBefore);
  PutU32(b, at + 4, static_cast<std::uint32_t>(j.messages.messages.size()));
  at += 8;
  // The header's textLength must already equal the size of the text: the decoder finds the next
  // message by it.
  for (const PlacedMessage& m : j.messages.messages) {
    const RecordBytes<MessageHeader> header = EncodeRecord(m.header);
    std::copy(header.begin(), header.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    at += MessageHeader::kSize;
    std::copy(m.text.begin(), m.text.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    at += m.text.size();
  }
  // Written last, because it covers all the bytes before it.
  PutU32(b, at, Crc32OfBuffer(b.first(at)));
  return out;
}

std::optional<JournalRecord> DecodeJournal(std::span<const std::uint8_t> b) {
  // The least a journal can hold: the fixed part, the two passbook counts and the CRC, 2683 bytes.
  if (b.size() < kFixed + 12) return std::nullopt;
  if (b[0] != 'V' || b[1] != 'X' || b[2] != 'J' || (b[3] != '1' && b[3] != '2')) return std::nullopt;
  const bool withMessages = b[3] == '2';
  const std::size_t n = GetU16(b, 2669);
  const std::uint8_t kind = GetU8(b, 4);
  const std::size_t most = kind == 4 ? kMaxPaths : JournalRecord::kMaxRecord;
  // Must come before the subtractions below, which would wrap on a shorter buffer.
  if (n > most || b.size() < kFixed + n + 12) return std::nullopt;
  const std::size_t end = b.size() - 4;
  const std::size_t entries = GetU32(b, kFixed + n + 4);
  const std::size_t entriesAt = kFixed + n + 8;
  // Every count must account for exactly the bytes there are (no overflow:
  // each is checked against what is left before it is multiplied).
  if (entries > (end - entriesAt) / PassbookEntry::kSize) return std::nullopt;
  std::size_t at = entriesAt + entries * PassbookEntry::kSize;
  PlacedMessages messages;
  if (withMessages) {
    if (end - at < 8) return std::nullopt;
    messages.headersBefore = GetU32(b, at);
    const std::size_t count = GetU32(b, at + 4);
    at += 8;
    if (count > (end - at) / MessageHeader::kSize) return std::nullopt;
    for (std::size_t k = 0; k < count; ++k) {
      // Checked again for each message, since the texts before it have used up bytes that the test
      // of the count took as free for headers.
      if (end - at < MessageHeader::kSize) return std::nullopt;
      PlacedMessage m;
      m.header = DecodeRecord<MessageHeader>(b.subspan(at, MessageHeader::kSize));
      at += MessageHeader::kSize;
      // Negative values are refused before the cast to an unsigned size, which would make them
      // huge.
      if (m.header.textOffset < 0 || m.header.textLength < 0 || m.header.textLength > kMaxMessageTextBytes ||
          static_cast<std::size_t>(m.header.textLength) > end - at)
        return std::nullopt;
      const auto length = static_cast<std::size_t>(m.header.textLength);
      m.text.assign(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + length));
      at += length;
      messages.messages.push_back(std::move(m));
    }
  }
  if (at != end) return std::nullopt;
  // Tested once the layout is known to fit, and before any field is handed out.
  if (GetU32(b, end) != Crc32OfBuffer(b.first(end))) return std::nullopt;

  JournalRecord j;
  if (kind < 1 || kind > 4) return std::nullopt;
  j.kind = static_cast<JournalRecord::Kind>(kind);
  j.dataFile = DecodeLString(b.subspan(5, kNameField));
  j.workFile = DecodeLString(b.subspan(18, kNameField));
  j.recordSize = GetU32(b, 31);
  j.recordsBefore = GetU32(b, 35);
  j.accountIndex = GetI32(b, 39);
  std::copy(b.begin() + 43, b.begin() + 1356, j.before.begin());
  std::copy(b.begin() + 1356, b.begin() + 2669, j.after.begin());
  j.record.assign(b.begin() + static_cast<std::ptrdiff_t>(kFixed),
                  b.begin() + static_cast<std::ptrdiff_t>(kFixed + n));
  j.passbookBefore = GetU32(b, kFixed + n);
  j.passbook.resize(entries);
  for (std::size_t k = 0; k < entries; ++k)
    std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(entriesAt + k * PassbookEntry::kSize),
                PassbookEntry::kSize, j.passbook[k].begin());
  j.messages = std::move(messages);

  // Also refuses a record whose index was left at its default of -1.
  if (j.accountIndex < 0) return std::nullopt;
  if (j.kind == JournalRecord::Kind::kSaveCall) {
    // Fields that a save of the call does not use must be empty or zero.
    if (!j.dataFile.empty() || !j.workFile.empty() || j.recordSize != 0 || j.recordsBefore != 0) return std::nullopt;
    // Moved out so that the returned record carries the paths alone and not their raw bytes too.
    const std::vector<std::uint8_t> part = std::move(j.record);
    j.record.clear();
    if (!ReadPaths(part, j) || !PlainWayBack(j)) return std::nullopt;
    return j;
  }
  if (!PlainFileName(j.dataFile)) return std::nullopt;
  if (j.kind == JournalRecord::Kind::kAppend) {
    // The appended bytes must be exactly one record of the data file.
    if (j.recordSize == 0 || j.record.size() != j.recordSize) return std::nullopt;
  } else if (j.kind == JournalRecord::Kind::kRewrite) {
    if (UpperCase(j.dataFile) != "BANKINFO.DAT" || j.recordSize != BankAccount::kSize ||
        j.record.size() != 2 * std::size_t{BankAccount::kSize})
      return std::nullopt;
    // Written over the caller's own record, the account step would undo it.
    if (std::int64_t{j.recordsBefore} == j.accountIndex) return std::nullopt;
  } else if (!PlainFileName(j.workFile) || !j.record.empty()) {
    // Only kReplace reaches this test: it needs a work file to rename and carries no record bytes.
    return std::nullopt;
  }
  return j;
}
