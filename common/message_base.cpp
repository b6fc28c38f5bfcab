#include "common/message_base.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <span>
#include <vector>

#include "common/le_bytes.h"
#include "common/text.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "platform/record_file.h"

namespace {

constexpr std::size_t kMaxNameLength = 35;
constexpr std::size_t kMaxLineLength = 255;

// The two mode flags are not set together. After a reset `header` keeps its old contents, so the
// accessors must test the flags before they use it.
struct MessageBase {
  std::string directory;
  MessageHeader header;
  std::vector<std::uint8_t> headerBytes;  // reading: the record as read
  bool writing = false;
  bool reading = false;
  bool full = false;             // writing: a line did not fit, the rest are dropped
  std::uint64_t headerIndex = 0;  // reading: the record of `header`
  // Offset of the next line's length byte, counted from the message's textOffset.
  std::int32_t bytesRead = 0;
  std::int32_t textLength = 0;    // reading: the text bytes to read (0 for a damaged header)
  platform::RecordFile headers;
  platform::RecordFile texts;
};

MessageBase base;

std::string HeaderPath() { return platform::ResolveFile(base.directory, "VXMSGHDR.DAT"); }
std::string TextPath() { return platform::ResolveFile(base.directory, "VXMSGTXT.DAT"); }

void CloseFiles() {
  base.headers.Close();
  base.texts.Close();
}

// ENOENT stands in when a failed open left errno at 0, because OpenMessage returns 0 for success.
// OpenMessage clears errno before each open so that an older error is not reported.
int OpenError() { return errno != 0 ? errno : ENOENT; }

// Headers beside no text file name texts that are gone, and a new text starts
// a new text file at offset 0, under their ranges.  So each is given an empty
// text at offset 0 first, on the disk before the new text file is made (the
// night's compaction does the same to such a base).  Only the two fields are
// rewritten, in place: the count of headers, where the account journal places
// its messages, stays.
void ForgetMissingTexts(const std::string& directory) {
  if (platform::FileExists(platform::ResolveFile(directory, "VXMSGTXT.DAT"))) return;
  platform::RecordFile headers;
  if (!headers.Open(platform::ResolveFile(directory, "VXMSGHDR.DAT"), MessageHeader::kSize)) return;
  constexpr std::uint64_t kPerBlock = 512;
  const std::uint64_t count = headers.RecordCount();
  std::vector<std::uint8_t> block;
  bool changed = false;
  for (std::uint64_t first = 0; first < count; first += kPerBlock) {
    const std::uint64_t n = std::min(kPerBlock, count - first);
    block.resize(static_cast<std::size_t>(n) * MessageHeader::kSize);
    if (!headers.Read(first, block)) break;  // the file has become shorter since
    bool blockChanged = false;
    for (std::size_t at = 0; at < block.size(); at += MessageHeader::kSize) {
      const auto record = std::span<std::uint8_t>(block).subspan(at, MessageHeader::kSize);
      if (GetI32(record, MessageHeader::kTextOffsetOffset) == 0 && GetI32(record, MessageHeader::kTextLengthOffset) == 0)
        continue;
      PutI32(record, MessageHeader::kTextOffsetOffset, 0);
      PutI32(record, MessageHeader::kTextLengthOffset, 0);
      blockChanged = true;
    }
    if (blockChanged) headers.Write(first, block);
    changed = changed || blockChanged;
  }
  if (changed) headers.Sync();
}

}  // namespace

void SetMessageBaseDirectory(const std::string& dir) { base.directory = dir; }

void ResetMessageBase() {
  CloseFiles();
  base.writing = false;
  base.reading = false;
}

MessageHeader NewMessageHeader(const std::string& from, const std::string& to, const std::string& subject) {
  MessageHeader header;
  header.toName = CutText(to, kMaxNameLength);
  header.fromName = CutText(from, kMaxNameLength);
  header.subject = CutText(subject, kMaxNameLength);
  const platform::LocalTime now = platform::Now();
  // Only elements 3 to 5 are stamped; 0 to 2 keep the header's defaults.
  header.written[3] = static_cast<std::uint16_t>(now.hour);
  header.written[4] = static_cast<std::uint16_t>(now.minute);
  header.written[5] = static_cast<std::uint16_t>(now.second);
  return header;
}

std::int32_t AppendStoredMessageLine(std::vector<std::uint8_t>& text, const std::string& line) {
  const std::string stored = CutText(line, kMaxLineLength);
  text.push_back(static_cast<std::uint8_t>(stored.size()));
  text.insert(text.end(), stored.begin(), stored.end());
  return static_cast<std::int32_t>(1 + stored.size());
}

PlacedMessages PlaceOneLineMessages(const std::string& directory,
                                    const std::vector<std::array<std::string, 4>>& fromToSubjectLine) {
  ForgetMissingTexts(directory);
  PlacedMessages placed;
  platform::RecordFile headers, texts;
  std::uint64_t headerCount = 0, textEnd = 0;
  if (headers.Open(platform::ResolveFile(directory, "VXMSGHDR.DAT"), MessageHeader::kSize))
    headerCount = headers.RecordCount();
  if (texts.Open(platform::ResolveFile(directory, "VXMSGTXT.DAT"), 1)) textEnd = texts.SizeInBytes();
  if (headerCount > std::numeric_limits<std::uint32_t>::max()) platform::RunTimeError(headers.Path(), EFBIG);
  placed.headersBefore = static_cast<std::uint32_t>(headerCount);
  for (const auto& [from, to, subject, line] : fromToSubjectLine) {
    PlacedMessage m;
    m.header = NewMessageHeader(from, to, subject);
    m.header.textLength = AppendStoredMessageLine(m.text, line);
    if (textEnd > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max() - m.header.textLength))
      platform::RunTimeError(platform::ResolveFile(directory, "VXMSGTXT.DAT"), EFBIG);
    m.header.textOffset = static_cast<std::int32_t>(textEnd);
    textEnd += m.text.size();
    placed.messages.push_back(std::move(m));
  }
  return placed;
}

void StorePlacedMessages(const std::string& directory, const PlacedMessages& placed) {
  if (placed.messages.empty()) return;
  platform::RecordFile headers, texts;
  headers.OpenOrCreate(platform::ResolveFile(directory, "VXMSGHDR.DAT"), MessageHeader::kSize);
  texts.OpenOrCreate(platform::ResolveFile(directory, "VXMSGTXT.DAT"), 1);
  RecordBytes<MessageHeader> there{};
  for (std::size_t k = 0; k < placed.messages.size(); ++k) {
    const PlacedMessage& m = placed.messages[k];
    const RecordBytes<MessageHeader> header = EncodeRecord(m.header);
    const std::uint64_t place = std::uint64_t{placed.headersBefore} + k;
    if (place < headers.RecordCount() && headers.Read(place, there) && there == header) continue;
    // The text first, so that no reader meets a header whose text is incomplete.
    texts.Write(static_cast<std::uint64_t>(m.header.textOffset), m.text);
    texts.Sync();
    headers.Write(headers.RecordCount(), header);
    headers.Sync();
  }
}

void OpenNewMessage(const std::string& from, const std::string& to, const std::string& subject) {
  if (base.writing) return;
  ResetMessageBase();
  base.header = NewMessageHeader(from, to, subject);
  base.writing = true;
  base.full = false;

  ForgetMissingTexts(base.directory);
  base.headers.OpenOrCreate(HeaderPath(), MessageHeader::kSize);
  base.texts.OpenOrCreate(TextPath(), 1);
  const std::uint64_t end = base.texts.SizeInBytes();
  if (end > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
    platform::RunTimeError(base.texts.Path(), EFBIG);
  base.header.textOffset = static_cast<std::int32_t>(end);
}

void AddMessageLine(const std::string& line) {
  if (!base.writing || base.full) return;
  std::vector<std::uint8_t> bytes;
  const std::int32_t stored = AppendStoredMessageLine(bytes, line);
  // With 10000 bytes used, a 240-character line needs 241 and no longer fits. `full` then drops
  // the later lines too, even short ones, so the stored text has no gap in its middle.
  if (base.header.textLength + stored > kMaxMessageTextBytes) {
    base.full = true;
    return;
  }
  base.texts.Write(static_cast<std::uint64_t>(base.header.textOffset) + static_cast<std::uint64_t>(base.header.textLength),
                   bytes);
  // Grows only after the write, so the next line lands right behind this one.
  base.header.textLength += stored;
}

std::int32_t MessageTextRoom() {
  if (!base.writing || base.full) return 0;
  return kMaxMessageTextBytes - base.header.textLength;
}

// For a message opened for reading this only closes the files.
void CloseMessage() {
  // The text is on disk before its header, so no reader meets a header whose
  // text is incomplete.
  if (base.writing) base.headers.Append(EncodeRecord(base.header));
  ResetMessageBase();
}

std::int32_t MessageCount() {
  // A file object of its own leaves the message open in `base` undisturbed. A header file that
  // cannot be opened counts as no messages.
  platform::RecordFile file;
  if (!file.Open(HeaderPath(), MessageHeader::kSize)) return 0;
  const std::uint64_t count = file.RecordCount();
  file.Close();
  const auto most = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(count < most ? count : most);
}

int OpenMessage(std::int32_t number) {
  ResetMessageBase();
  errno = 0;
  if (!base.headers.Open(HeaderPath(), MessageHeader::kSize)) return OpenError();
  errno = 0;
  if (!base.texts.Open(TextPath(), 1)) {
    // Taken before CloseFiles, which might change errno.
    const int error = OpenError();
    CloseFiles();
    return error;
  }
  // Message 1 is record 0. The test comes before the cast, as 0 - 1 would turn into a huge index.
  const auto record = number >= 1 ? base.headers.Read(static_cast<std::uint64_t>(number - 1)) : std::nullopt;
  if (!record) {
    CloseFiles();
    return ERANGE;  // no such message
  }
  base.header = DecodeRecord<MessageHeader>(*record);
  base.headerBytes = *record;
  base.headerIndex = static_cast<std::uint64_t>(number - 1);
  // A damaged header reads as an empty text rather than as someone else's.
  base.textLength = base.header.textOffset < 0 || base.header.textLength < 0 ? 0 : base.header.textLength;
  base.bytesRead = 0;
  base.reading = true;
  return 0;
}

std::string MessageFrom() { return base.reading || base.writing ? base.header.fromName : std::string(); }
std::string MessageTo() { return base.reading || base.writing ? base.header.toName : std::string(); }
std::string MessageSubject() { return base.reading || base.writing ? base.header.subject : std::string(); }
bool MessageDeleted() { return (base.reading || base.writing) && base.header.deleted != 0; }

// Also true when nothing is open for reading, so a read loop ends at once.
bool EndOfMessage() { return !base.reading || base.bytesRead >= base.textLength; }

// An empty result may be an empty line or the end; EndOfMessage tells them apart.
std::string ReadMessageLine() {
  if (EndOfMessage()) return {};
  const std::uint64_t at =
      static_cast<std::uint64_t>(base.header.textOffset) + static_cast<std::uint64_t>(base.bytesRead);
  std::uint8_t length = 0;
  if (!base.texts.Read(at, std::span<std::uint8_t>(&length, 1))) {
    // Marks the message as finished, so that a loop on EndOfMessage does not retry the same
    // offset.
    base.bytesRead = base.textLength;  // the text file ends early
    return {};
  }
  // A line never reaches past its message's text.
  const std::int32_t left = base.textLength - base.bytesRead - 1;
  // With textLength 10 and bytesRead 6, 3 bytes remain after the length byte, so a stored length
  // of 200 is taken as 3.
  const std::size_t take = static_cast<std::size_t>(length < left ? length : left);
  std::string line(take, '\0');
  std::span<std::uint8_t> chars(reinterpret_cast<std::uint8_t*>(line.data()), take);
  if (take > 0 && !base.texts.Read(at + 1, chars)) {
    base.bytesRead = base.textLength;
    return {};
  }
  base.bytesRead += static_cast<std::int32_t>(1 + take);
  return line;
}

void MarkMessageDeleted() {
  if (!base.reading) return;
  // Set in the decoded header too, so that MessageDeleted answers true at once.
  base.header.deleted = 1;
  // The record goes back as it was read with only the flag set: bytes after a
  // text's length stay as the writer left them.
  base.headerBytes[MessageHeader::kDeletedOffset] = 1;
  base.headers.Write(base.headerIndex, base.headerBytes);
}

// The reference is to shared state: the next open changes what it shows.
const MessageHeader& CurrentMessageHeader() {
  static const MessageHeader none;
  return base.reading || base.writing ? base.header : none;
}
