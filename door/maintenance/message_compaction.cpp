// Step 4 of the nightly run: the message base without its delivered messages.
// The new header and text files are written whole as work files; a journal
// file marks the moment both are complete, so that a run stopped between the
// two renames is finished by the next run before anything else is done.
#include <algorithm>
#include <cerrno>
#include <memory>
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
#include "platform/ordered_worker.h"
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
  // What waits is written and on its way to the disk.
  void HandOn() { Drain(true); }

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
  // The texts appended since are in Size() from now on.
  void Refresh() { size_ = file_.IsOpen() ? static_cast<std::int64_t>(file_.SizeInBytes()) : 0; }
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

// The compaction of the open header file, a stretch of headers at a time.
// A text file that is not there holds no text: the headers stay, with empty
// texts, and the compaction makes the file anew.
class MessageBaseCompaction {
 public:
  explicit MessageBaseCompaction(platform::RecordFile headers)
      : headers_(std::move(headers)),
        textPath_(TextPath()),
        texts_(OpenText(text_, textPath_)),
        pendingText_(InData(kTextWorkName)),
        pendingHeaders_(InData(kHeaderWorkName)),
        newText_(InData(kTextWorkName), textPath_),
        newHeaders_(InData(kHeaderWorkName), HeaderPath()) {}

  // The headers up to `count` (or to the file's end), with their texts as
  // the text file holds them now.
  void UpTo(std::uint64_t count) {
    // A text file made since (by the night's first message) is read too.
    if (!text_.IsOpen()) OpenText(text_, textPath_);
    texts_.Refresh();
    count = std::min(count, headers_.RecordCount());
    // Whole blocks of headers at a time: one read per record would cost more
    // than the compaction itself.
    constexpr std::uint64_t kPerRead = kStreamBytes / MessageHeader::kSize;
    for (; next_ < count; ++next_) {
      const std::uint64_t i = next_;
      if (i >= blockFirst_ + blockCount_) {
        blockFirst_ = i;
        blockCount_ = std::min(kPerRead, count - i);
        block_.resize(static_cast<std::size_t>(blockCount_ * MessageHeader::kSize));
        if (!headers_.Read(i, block_)) {
          // The file is shorter than it was: record by record, as far as it goes.
          block_.resize(MessageHeader::kSize);
          blockCount_ = 1;
          if (!headers_.Read(i, block_)) {
            blockCount_ = 0;
            next_ = count;
            ended_ = true;
            break;
          }
        }
      }
      const auto raw = std::span<const std::uint8_t>(block_).subspan(
          static_cast<std::size_t>((i - blockFirst_) * MessageHeader::kSize), MessageHeader::kSize);
      Keep(raw);
    }
  }

  // What is compacted so far is written and on its way to the disk.
  void HandOn() {
    newText_.HandOn();
    newHeaders_.HandOn();
  }

  // Both work files are complete: on the disk, marked, and in the files' places.
  void Finish() {
    Complete();
    Place();
  }

  // The rest of the headers, and both work files complete on the disk.
  void Complete() {
    if (!ended_) UpTo(headers_.RecordCount());
    headers_.Close();
    text_.Close();
    newText_.Finish();
    newHeaders_.Finish();
    platform::SyncTogether({InData(kTextWorkName), InData(kHeaderWorkName)});
  }

  // The complete work files marked, then in the files' places.
  void Place() {
    // The mark that both are complete is on the disk before the first rename.
    platform::RecordFile mark;
    mark.CreatePrivate(InData(kJournalName), 1);
    mark.Close();
    platform::SyncDirectoryOf(InData(kJournalName));
    pendingText_.Done();
    pendingHeaders_.Done();
    CommitRenames();
  }

 private:
  static platform::RecordFile& OpenText(platform::RecordFile& text, const std::string& path) {
    if (!text.Open(path, 1) && platform::FileExists(path)) platform::RunTimeError(path, errno);
    return text;
  }

  void Keep(std::span<const std::uint8_t> raw) {
    MessageHeader header = DecodeRecord<MessageHeader>(raw);
    if (header.deleted != 0) return;
    // A damaged header keeps whatever of its text the file really holds.
    const std::int64_t textSize = texts_.Size();
    const std::int64_t offset = header.textOffset;
    std::int64_t length = header.textLength;
    if (offset < 0 || offset > textSize || length < 0) {
      length = 0;
    } else {
      if (length > kMaxMessageTextBytes) length = kMaxMessageTextBytes;
      if (length > textSize - offset) length = textSize - offset;
    }
    header.textOffset = ClampToLong(static_cast<std::int64_t>(newText_.Size()));
    header.textLength = 0;
    if (length > 0) {
      const auto bytes = texts_.Bytes(static_cast<std::uint64_t>(offset), static_cast<std::size_t>(length));
      header.textLength = static_cast<std::int32_t>(bytes.size());
      newText_.Put(bytes);
    }
    newHeaders_.Put(EncodeRecord(header));
  }

  platform::RecordFile headers_;
  platform::RecordFile text_;
  std::string textPath_;
  TextWindow texts_;
  // Until the journal marks them complete, a failed write leaves no work file.
  PendingWorkFile pendingText_;
  PendingWorkFile pendingHeaders_;
  WorkOutput newText_;
  WorkOutput newHeaders_;
  std::vector<std::uint8_t> block_;
  std::uint64_t blockFirst_ = 0;
  std::uint64_t blockCount_ = 0;
  std::uint64_t next_ = 0;
  bool ended_ = false;  // the header file turned out shorter: nothing more is read
};

// The message base as it stood when the night began, compacted on a thread
// of its own while the other steps go on (they only append to it).
class BegunCompaction {
 public:
  BegunCompaction(platform::RecordFile headers, std::uint64_t count)
      : compaction_(std::move(headers)), worker_(count > kEarlyFrom) {
    worker_.Hand([this, count] {
      compaction_.UpTo(count);
      compaction_.HandOn();
    });
  }
  // The base takes no more appends tonight: the rest is compacted and the
  // work files flushed meanwhile (nothing of that is seen before Finish).
  void CompleteMeanwhile() {
    if (completing_) return;
    completing_ = true;
    worker_.Hand([this] { compaction_.Complete(); });
  }
  // A night that ends before its last step leaves no work file behind.
  ~BegunCompaction() {
    if (finished_) return;
    worker_.Wait();
    platform::DeleteFile(InData(kTextWorkName));
    platform::DeleteFile(InData(kHeaderWorkName));
  }
  // The appended headers too, then the work files take the files' places.
  void Finish() {
    CompleteMeanwhile();
    worker_.Wait();
    finished_ = true;
    compaction_.Place();
  }

 private:
  // Fewer headers than this are compacted at the end with the rest: a
  // thread would cost more than it saves.
  static constexpr std::uint64_t kEarlyFrom = 4096;
  MessageBaseCompaction compaction_;
  platform::OrderedWorker worker_;
  bool completing_ = false;
  bool finished_ = false;
};

void CompleteMeanwhile(BegunCompaction& begun) { begun.CompleteMeanwhile(); }

void BegunCompactionDeleter::operator()(BegunCompaction* begun) const { delete begun; }

BegunCompactionPtr BeginMessageCompaction() {
  platform::RecordFile headers;
  if (!headers.Open(HeaderPath(), MessageHeader::kSize)) return nullptr;
  const std::uint64_t count = headers.RecordCount();
  return BegunCompactionPtr(new BegunCompaction(std::move(headers), count));
}

void CompactMessageBase(ProgressOutput& out, BegunCompactionPtr begun) {
  out.Line("`P " + kBulletText + " `NPerforming VXMsg messagebase maintenance");
  if (begun) {
    begun->Finish();
    return;
  }
  platform::RecordFile headers;
  if (!headers.Open(HeaderPath(), MessageHeader::kSize)) {
    out.Line("`P " + kBulletText + " `NNo messages available");
    out.Line("");
    return;
  }
  MessageBaseCompaction(std::move(headers)).Finish();
}

void MendMissingMessageText() {
  if (platform::FileExists(TextPath())) return;
  platform::RecordFile headers;
  if (!headers.Open(HeaderPath(), MessageHeader::kSize) || headers.RecordCount() == 0) return;
  MessageBaseCompaction(std::move(headers)).Finish();
}
