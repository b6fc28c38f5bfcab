#pragma once
// Journalling the SysOp's changes of balances and loans as COR passbook entries.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/records/bank_account.h"

namespace dfm {

struct Correction {
  std::int32_t kbWithdrawn = 0;
  std::int32_t kbDeposited = 0;
  std::int32_t timeWithdrawn = 0;
  std::int32_t timeDeposited = 0;
  bool operator==(const Correction&) const = default;
};

// The entries for one visit of the user form, in the order they are written:
// the time loan, the KB loan, the banked time, the banked KB; each only when
// it changed.  Loans count by their size.
std::vector<Correction> BalanceCorrections(const BankAccount& before, const BankAccount& after);

// Appends a COR entry for the account named `name` (blanks trimmed, letter
// case ignored, the first match), with that account's balances as they stand
// in BANKINFO.DAT.  Nothing is written when there is no such account or when
// PASSBOOK.DAT cannot be opened (it is not created here).
void PostCorrection(const std::string& name, const Correction& amounts);
// The entries of one visit, in order, with one look-up of the account.
void PostCorrections(const std::string& name, std::span<const Correction> corrections);

}  // namespace dfm
