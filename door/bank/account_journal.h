#pragma once
// The caller's stored account written together with a shared data file, so
// that a kill at any instant leaves both changed or neither: the operation is
// journalled in VXJOURNL.DAT first, then the data file and the account are
// written, then the journal goes.  The next start (call or nightly run)
// finishes a journalled operation before anything reads the files.
//
// The change is applied to the account as BANKINFO.DAT holds it, not to the
// one in memory: deposits and withdrawals of the call live in memory and in
// the call's allowance, which the drop file settles only at the exit, so they
// must not become stored half-way.  The caller changes gAccount itself.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/records/bank_account.h"

using AccountChange = std::function<void(BankAccount&)>;

// Appends `record` to `dataFile` (created when missing) in the data directory
// and applies `change` to the caller's stored account (gCall.recordIndex).
void AppendWithAccount(const std::string& dataFile, std::size_t recordSize, std::span<const std::uint8_t> record,
                       const AccountChange& change);
// Renames the flushed `workFile` over `dataFile` and applies `change` to the
// caller's stored account.
void ReplaceWithAccount(const std::string& workFile, const std::string& dataFile, const AccountChange& change);

// Finishes the operation a crash left in VXJOURNL.DAT, if any.  A journal that
// does not decode is a torn write from before the operation began: removed.
void RecoverAccountJournal();

// Called after each durable step ("journal", "data", "account", "done");
// tests kill the program there.  Null by default.
using JournalStepHook = void (*)(std::string_view step);
void SetJournalStepHook(JournalStepHook hook);
