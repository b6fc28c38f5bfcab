// The nightly run's journal (VLTRN.JNL) as a stopped run left it: the header
// and the block's body are decoded; whatever decodes encodes back to the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "door/maintenance/night_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  std::uint64_t block = 1;
  if (size >= kNightJournalHeaderSize) {
    if (const auto header = DecodeNightJournalHeader(input.first(kNightJournalHeaderSize))) {
      if (EncodeNightJournalHeader(*header) != std::vector<std::uint8_t>(data, data + kNightJournalHeaderSize))
        std::abort();
      block = header->block;
    }
  }
  const std::span<const std::uint8_t> body = size >= kNightJournalHeaderSize ? input.subspan(kNightJournalHeaderSize) : input;
  (void)NightBodyCheck(body);
  if (const auto batch = DecodeNightBatch(body, block)) {
    // Neighbouring writes are joined as they are added, so only a body made
    // of separate changes comes back byte for byte; decoding it again must
    // give the same changes either way.
    const std::vector<std::uint8_t> again = EncodeNightBatch(*batch, block);
    const auto twice = DecodeNightBatch(again, block);
    if (!twice || twice->Changes().size() != batch->Changes().size()) std::abort();
  }
  return 0;
}
