/*
 * Walks the stored accounts and sums two balances by field offset, without decoding whole records;
 * each of the single-value functions repeats the full walk.
 */
#include "door/services/bank_totals.h"

#include "common/le_bytes.h"
#include "common/record_fields.h"
#include "common/records/bank_account.h"
#include "door/bank/bank_file.h"

BankTotals TotalBanked() {
  // Two fields of every account, read straight from its bytes.
  static const std::size_t timeAt = record_fields::FieldNamed<BankAccount>("timeBanked").offset;
  static const std::size_t kbAt = record_fields::FieldNamed<BankAccount>("kbBanked").offset;
  BankTotals totals;
  ForEachStoredAccount([&](std::uint64_t, std::span<const std::uint8_t> record) {
    // The cast restores the sign, so an overdrawn account lowers the total: bytes FF FF FF FF
    // count as -1.
    totals.time += static_cast<std::int32_t>(GetU32(record, timeAt));
    totals.kb += static_cast<std::int32_t>(GetU32(record, kbAt));
    return true;
  });
  return totals;
}

std::int64_t TotalBankedTime() { return TotalBanked().time; }
std::int64_t TotalBankedKb() { return TotalBanked().kb; }
