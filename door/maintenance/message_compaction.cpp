// Step 4 of the nightly run: the message base without its delivered messages.
// The new header and text files are written whole as work files; a journal
// file marks the moment both are complete, so that a run stopped between the
// two renames is finished by the next run before anything else is done.
#include <algorithm>
#include <cerrno>
#include <optional>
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

// On the disk before the journal says it is complete.
void WriteWorkFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  platform::RecordFile file;
  file.CreatePrivate(path, 1);
  if (!bytes.empty()) file.Write(0, bytes);
  file.Sync();
  file.Close();
}

void CommitRenames() {
  if (platform::FileExists(InData(kTextWorkName)))
    platform::ReplaceFile(InData(kTextWorkName), platform::ResolveFile(gCall.dataDirectory, kTextFileName));
  if (platform::FileExists(InData(kHeaderWorkName)))
    platform::ReplaceFile(InData(kHeaderWorkName), platform::ResolveFile(gCall.dataDirectory, kHeaderFileName));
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

void CompactMessageBase(ProgressOutput& out) {
  out.Line("`P " + kBulletText + " `NPerforming VXMsg messagebase maintenance");
  platform::RecordFile headers;
  if (!headers.Open(platform::ResolveFile(gCall.dataDirectory, kHeaderFileName), MessageHeader::kSize)) {
    out.Line("`P " + kBulletText + " `NNo messages available");
    out.Line("");
    return;
  }
  const std::string textPath = platform::ResolveFile(gCall.dataDirectory, kTextFileName);
  const std::optional<std::vector<std::uint8_t>> text = platform::ReadWholeFile(textPath);
  if (!text) platform::RunTimeError(textPath, ENOENT);
  const auto textSize = static_cast<std::int64_t>(text->size());

  std::vector<std::uint8_t> newHeaders;
  std::vector<std::uint8_t> newText;
  const std::uint64_t count = headers.RecordCount();
  // Whole blocks of headers at a time: one read per record would cost more
  // than the compaction itself.
  constexpr std::uint64_t kPerRead = (std::uint64_t{1} << 20) / MessageHeader::kSize;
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
    const std::int64_t offset = header.textOffset;
    std::int64_t length = header.textLength;
    if (offset < 0 || offset > textSize || length < 0) {
      length = 0;
    } else {
      if (length > kMaxMessageTextBytes) length = kMaxMessageTextBytes;
      if (length > textSize - offset) length = textSize - offset;
    }

    header.textOffset = ClampToLong(static_cast<std::int64_t>(newText.size()));
    header.textLength = static_cast<std::int32_t>(length);
    if (length > 0) {
      // Both lie within the text file held in memory.
      const auto from = text->begin() + static_cast<std::ptrdiff_t>(offset);
      newText.insert(newText.end(), from, from + static_cast<std::ptrdiff_t>(length));
    }
    const auto encoded = EncodeRecord(header);
    newHeaders.insert(newHeaders.end(), encoded.begin(), encoded.end());
  }
  headers.Close();

  // Until the journal marks them complete, a failed write leaves no work file.
  PendingWorkFile pendingText(InData(kTextWorkName));
  PendingWorkFile pendingHeaders(InData(kHeaderWorkName));
  WriteWorkFile(InData(kTextWorkName), newText);
  WriteWorkFile(InData(kHeaderWorkName), newHeaders);
  WriteWorkFile(InData(kJournalName), {});
  pendingText.Done();
  pendingHeaders.Done();
  CommitRenames();
}
