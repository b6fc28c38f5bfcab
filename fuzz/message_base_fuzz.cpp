// The bank's message base from arbitrary header and text files (the input cut
// in two at "###\n"): every message read line by line within its own text,
// some marked delivered, then the nightly compaction, after which the base
// holds only undelivered messages, their texts back to back within the
// length limit, and no work file is left.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "common/message_base.h"
#include "common/records/message_header.h"
#include "door/bank/call_state.h"
#include "door/maintenance/maintenance_steps.h"
#include "door/maintenance/progress_output.h"
#include "fuzz/fuzz_support.h"
#include "platform/record_file.h"

namespace {

class Silent final : public ProgressOutput {
 public:
  void Begin() override {}
  void Line(std::string_view) override {}
  void Progress(std::uint64_t, std::uint64_t) override {}
  void End() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::UseFakes();
  const auto pieces = fuzz::Pieces(std::span<const std::uint8_t>(data, size), 2);
  const std::string headers = fuzz::TempFile("VXMSGHDR.DAT"), texts = fuzz::TempFile("VXMSGTXT.DAT");
  fuzz::WriteFile(headers, pieces[0]);
  fuzz::WriteFile(texts, pieces[1]);
  gCall.dataDirectory = fuzz::TempDir();
  SetMessageBaseDirectory(fuzz::TempDir());
  ResetMessageBase();
  fuzz::UntilProgramEnd([&] {
    const std::int32_t count = MessageCount();
    for (std::int32_t n = 1; n <= count && n <= 64; ++n) {
      if (OpenMessage(n) == 0) {
        std::int64_t read = 0;
        while (!EndOfMessage()) read += 1 + static_cast<std::int64_t>(ReadMessageLine().size());
        if (read > static_cast<std::int64_t>(pieces[1].size()) + 1) std::abort();
        if (n % 2 == 0) MarkMessageDeleted();
      }
      CloseMessage();
    }
    Silent out;
    CompactMessageBase(out, BeginMessageCompaction());
    const auto after = platform::ReadWholeFile(headers);
    if (!after || !platform::FileExists(texts) || after->size() % MessageHeader::kSize != 0) std::abort();
    // The compacted text file holds each kept message's text in order, every
    // length within the base's own limit.
    const auto text = platform::ReadWholeFile(texts);
    if (!text) std::abort();
    std::int64_t next = 0;
    for (std::size_t at = 0; at < after->size(); at += MessageHeader::kSize) {
      const auto h = DecodeRecord<MessageHeader>(std::span<const std::uint8_t>(*after).subspan(at, MessageHeader::kSize));
      if (h.deleted != 0) std::abort();
      if (h.textLength < 0 || h.textLength > 10240 || h.textOffset != next) std::abort();
      next += h.textLength;
    }
    if (next != static_cast<std::int64_t>(text->size())) std::abort();
    for (const char* work : {"$$VXHDR$$.TMP", "$$VXTXT$$.TMP", "$$VXMSG$$.TMP"})
      if (platform::FileExists(fuzz::TempFile(work))) std::abort();
  });
  return 0;
}
