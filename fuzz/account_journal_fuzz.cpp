// The journal a crashed door leaves in its directory: any bytes either are
// refused or decode to a record whose encoding decodes and encodes again to
// the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "door/bank/journal_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto journal = DecodeJournal(std::span<const std::uint8_t>(data, size));
  if (!journal) return 0;
  const auto encoded = EncodeJournal(*journal);
  const auto back = DecodeJournal(encoded);
  if (!back) std::abort();
  const auto again = EncodeJournal(*back);
  if (!std::equal(again.begin(), again.end(), encoded.begin(), encoded.end())) std::abort();
  return 0;
}
