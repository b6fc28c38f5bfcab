#include "door/services/bank_totals.h"

#include "common/records/bank_account.h"
#include "door/bank/bank_file.h"

BankTotals TotalBanked() {
  platform::RecordFile& file = OpenBankFile();
  // A buffer of its own: the caller's record in memory is not touched.
  RecordBytes<BankAccount> record{};
  BankTotals totals;
  const std::uint64_t count = file.RecordCount();
  for (std::uint64_t index = 0; index < count; ++index) {
    if (!file.Read(index, record)) break;
    const BankAccount account = DecodeRecord<BankAccount>(record);
    totals.time += account.timeBanked;
    totals.kb += account.kbBanked;
  }
  return totals;
}

std::int64_t TotalBankedTime() { return TotalBanked().time; }
std::int64_t TotalBankedKb() { return TotalBanked().kb; }
