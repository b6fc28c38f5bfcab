#include "door/services/stored_account.h"

#include "common/seal.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "platform/program_end.h"

void CommitToStoredAccount(const std::function<void(BankAccount&)>& change) {
  platform::RecordFile& file = OpenBankFile();
  if (gCall.recordIndex < 0) platform::RunTimeError(file.Path(), 0);
  const auto bytes = file.Read(static_cast<std::uint64_t>(gCall.recordIndex));
  if (!bytes) platform::RunTimeError(file.Path(), 0);
  const std::span<const std::uint8_t> raw(*bytes);
  if (RecordSealVerifies<BankAccount>(raw)) {
    BankAccount stored = DecodeRecord<BankAccount>(raw);
    change(stored);
    WriteAccount(gCall.recordIndex, stored);
  } else {
    // Reset at load for a broken seal: the stored balances are the damaged
    // ones, so only the whole account can replace them.
    WriteAccount(gCall.recordIndex, gAccount);
  }
  file.Sync();
}
