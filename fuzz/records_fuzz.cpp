// Every record layout decoded from arbitrary bytes, encoded again and decoded
// once more: decoding must never read past its span, and a record that went
// through the codec once must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/record_layout.h"
#include "common/records/bank_account.h"
#include "common/records/bank_config.h"
#include "common/records/bank_state.h"
#include "common/records/cheque.h"
#include "common/records/investment.h"
#include "common/records/message_header.h"
#include "common/records/passbook_entry.h"
#include "common/records/rob_penalty.h"

namespace {

template <class R>
void RoundTrip(std::span<const std::uint8_t> bytes) {
  const R first = DecodeRecord<R>(bytes);
  const auto once = EncodeRecord(first);
  const auto twice = EncodeRecord(DecodeRecord<R>(once));
  if (once != twice) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  RoundTrip<BankAccount>(bytes);
  RoundTrip<BankConfig>(bytes);
  RoundTrip<BankState>(bytes);
  RoundTrip<Cheque>(bytes);
  RoundTrip<Investment>(bytes);
  RoundTrip<MessageHeader>(bytes);
  RoundTrip<PassbookEntry>(bytes);
  RoundTrip<RobPenalty>(bytes);
  return 0;
}
