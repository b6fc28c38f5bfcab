// Step 4 of the nightly run: the message base without its delivered messages.
// The new header and text files are written whole as work files; a journal
// file marks the moment both are complete, so that a run stopped between the
// two renames is finished by the next run before anything else is done.
#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/message_base.h"
#include "common/real_convert.h"
#include "common/records/message_header.h"
#include "door/bank/call_state.h"
#include "door/maintenance/maintenance_steps.h"
#include "door/maintenance/progress_output.h"
#include "door/maintenance/pending_work_file.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "platform/record_file.h"

namespace {

constexpr const char* kHeaderFileName = "VXMSGHDR.DAT";
constexpr const char* kTextFileName = "VXMSGTXT.DAT";
constexpr const char* kHeaderWorkName = "$$VXHDR$$.TMP";
constexpr const char* kTextWorkName = "$$VXTXT$$.TMP";
constexpr const char* kJournalName = "$$VXMSG$$.TMP";

std::string InData(const char* name) { return platform::JoinPath(gCall.dataDirectory, name); }
std::string HeaderPath() { return platform::ResolveFile(gCall.dataDirectory, kHeaderFileName); }
std::string TextPath() { return platform::ResolveFile(gCall.dataDirectory, kTextFileName); }

// What the compaction reads and writes at a time: its memory stays the same
// whatever the size of the message base.
constexpr std::size_t kStreamBytes = std::size_t{1} << 20;

// A work file written a buffer at a time; once finished it has the
// permissions of the file it replaces, and waits for its flush.
class WorkOutput {
 public:
  // `dataPath`: the file it is to replace, whose permissions it takes.
  WorkOutput(const std::string& path, std::string dataPath) : dataPath_(std::move(dataPath)) {
    file_.CreatePrivate(path, 1);
  }
  std::uint64_t Size() const { return written_ + buffer_.size(); }
  void Put(std::span<const std::uint8_t> bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    if (buffer_.size() >= kStreamBytes) Drain(true);
  }
  void Finish() {
    Drain(false);  // the flush hands on the rest
    file_.TakePermissionsOf(dataPath_);
    file_.Close();
  }

 private:
  void Drain(bool hint) {
    if (buffer_.empty()) return;
    file_.Write(written_, buffer_);
    if (hint) file_.StartWriteback(written_, buffer_.size());
    written_ += buffer_.size();
    buffer_.clear();
  }

  std::string dataPath_;
  platform::RecordFile file_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t written_ = 0;
};

// The text file read through a window of a mebibyte: the texts of the
// messages kept lie mostly in order, so most come without a read of their own.
class TextWindow {
 public:
  // `file` may be closed: a text file that is not there.
  explicit TextWindow(platform::RecordFile& file) : file_(file) {
    size_ = file.IsOpen() ? static_cast<std::int64_t>(file.SizeInBytes()) : 0;
  }
  std::int64_t Size() const { return size_; }
  // `length` bytes at `offset` (within Size()); fewer when the file has
  // become shorter since.
  std::span<const std::uint8_t> Bytes(std::uint64_t offset, std::size_t length) {
    if (offset < start_ || offset + length > start_ + window_.size()) {
      start_ = offset;
      const std::uint64_t left = static_cast<std::uint64_t>(size_) - offset;
      window_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(left, std::max(kStreamBytes, length))));
      if (!file_.Read(offset, window_)) window_.clear();
    }
    const std::size_t from = static_cast<std::size_t>(offset - start_);
    return std::span<const std::uint8_t>(window_).subspan(std::min(from, window_.size()),
                                                          std::min(length, window_.size() - std::min(from, window_.size())));
  }

 private:
  platform::RecordFile& file_;
  std::int64_t size_ = 0;
  std::uint64_t start_ = 0;
  std::vector<std::uint8_t> window_;
};

// The work files are on the disk and their mark too; the renames need no
// flush of their own: the night's end flushes the directory once.
void CommitRenames() {
  if (platform::FileExists(InData(kTextWorkName))) platform::RenameOver(InData(kTextWorkName), TextPath());
  if (platform::FileExists(InData(kHeaderWorkName))) platform::RenameOver(InData(kHeaderWorkName), HeaderPath());
  platform::DeleteFile(InData(kJournalName));
}

}  // namespace

void RecoverMessageCompaction() {
  if (platform::FileExists(InData(kJournalName))) {
    CommitRenames();
    return;
  }
  // Without the journal the work files are an unfinished copy.
  platform::DeleteFile(InData(kTextWorkName));
  platform::DeleteFile(InData(kHeaderWorkName));
}

namespace {

// The compaction of the open header file.  A text file that is not there
// holds no text: the headers stay, with empty texts, and the compaction makes
// the file anew.
void Compact(platform::RecordFile& headers) {
  const std::string textPath = TextPath();
  platform::RecordFile text;
  if (!text.Open(textPath, 1) && platform::FileExists(textPath)) platform::RunTimeError(textPath, errno);
  TextWindow texts(text);

  // Until the journal marks them complete, a failed write leaves no work file.
  PendingWorkFile pendingText(InData(kTextWorkName));
  PendingWorkFile pendingHeaders(InData(kHeaderWorkName));
  WorkOutput newText(InData(kTextWorkName), textPath);
  WorkOutput newHeaders(InData(kHeaderWorkName), HeaderPath());
  const std::uint64_t count = headers.RecordCount();
  // Whole blocks of headers at a time: one read per record would cost more
  // than the compaction itself.
  constexpr std::uint64_t kPerRead = kStreamBytes / MessageHeader::kSize;
  std::vector<std::uint8_t> block;
  std::uint64_t blockFirst = 0;
  std::uint64_t blockCount = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (i >= blockFirst + blockCount) {
      blockFirst = i;
      blockCount = std::min(kPerRead, count - i);
      block.resize(static_cast<std::size_t>(blockCount * MessageHeader::kSize));
      if (!headers.Read(i, block)) {
        // The file is shorter than it was: record by record, as far as it goes.
        block.resize(MessageHeader::kSize);
        if (!headers.Read(i, block)) break;
        blockCount = 1;
      }
    }
    const auto raw = std::span<const std::uint8_t>(block).subspan(
        static_cast<std::size_t>((i - blockFirst) * MessageHeader::kSize), MessageHeader::kSize);
    MessageHeader header = DecodeRecord<MessageHeader>(raw);
    if (header.deleted != 0) continue;

    // A damaged header keeps whatever of its text the file really holds.
    const std::int64_t textSize = texts.Size();
    const std::int64_t offset = header.textOffset;
    std::int64_t length = header.textLength;
    if (offset < 0 || offset > textSize || length < 0) {
      length = 0;
    } else {
      if (length > kMaxMessageTextBytes) length = kMaxMessageTextBytes;
      if (length > textSize - offset) length = textSize - offset;
    }

    header.textOffset = ClampToLong(static_cast<std::int64_t>(newText.Size()));
    header.textLength = 0;
    if (length > 0) {
      const auto bytes = texts.Bytes(static_cast<std::uint64_t>(offset), static_cast<std::size_t>(length));
      header.textLength = static_cast<std::int32_t>(bytes.size());
      newText.Put(bytes);
    }
    newHeaders.Put(EncodeRecord(header));
  }
  headers.Close();
  text.Close();

  newText.Finish();
  newHeaders.Finish();
  platform::SyncTogether({InData(kTextWorkName), InData(kHeaderWorkName)});
  // The mark that both are complete is on the disk before the first rename.
  platform::RecordFile mark;
  mark.CreatePrivate(InData(kJournalName), 1);
  mark.Close();
  platform::SyncDirectoryOf(InData(kJournalName));
  pendingText.Done();
  pendingHeaders.Done();
  CommitRenames();
}

}  // namespace

void CompactMessageBase(ProgressOutput& out) {
  out.Line("`P " + kBulletText + " `NPerforming VXMsg messagebase maintenance");
  platform::RecordFile headers;
  if (!headers.Open(HeaderPath(), MessageHeader::kSize)) {
    out.Line("`P " + kBulletText + " `NNo messages available");
    out.Line("");
    return;
  }
  Compact(headers);
}

void MendMissingMessageText() {
  if (platform::FileExists(TextPath())) return;
  platform::RecordFile headers;
  if (!headers.Open(HeaderPath(), MessageHeader::kSize) || headers.RecordCount() == 0) return;
  Compact(headers);
}
