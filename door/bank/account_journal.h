#pragma once
// The caller's stored account written together with a shared data file (or
// another user's record in BANKINFO.DAT) and the operation's passbook
// entries, so that a kill at any instant leaves all of them changed or none: the operation is journalled in VXJOURNL.DAT first,
// then the data file, the account and the passbook are written, then the
// journal goes.  The next start (call or nightly run)
// finishes a journalled operation before anything reads the files.
//
// The change is applied to the account as BANKINFO.DAT holds it, not to the
// one in memory: deposits and withdrawals of the call live in memory and in
// the call's allowance, which the drop file settles only at the exit, so they
// must not become stored half-way.  The operation's change to the call in
// memory (gAccount, the call's allowance) is made once VXJOURNL.DAT is
// written: an error before that ends the call through the exit save, which
// must then store nothing of the operation.  (A stored record whose seal is
// broken was reset in memory at entry; then the account in memory, with the
// change, is stored.)
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/bank_account.h"
#include "common/records/passbook_entry.h"
#include "door/bbs/bbs_host.h"

struct AccountOperation {
  // Applied to the caller's stored account (gCall.recordIndex).
  std::function<void(BankAccount&)> change;
  // The entries (MakePassbookEntry), written in this order; the time is
  // filled in, and the caller's name where an entry names no one (an entry
  // for another user carries that user's name).
  std::vector<PassbookEntry> passbook;
  // The same operation on the call in memory, made once the journal is
  // written.  Empty: the caller changed gAccount before (a credit already
  // shown to the caller, which the caller withdraws itself should the
  // program end first).
  std::function<void()> inMemory;
  // One-line bank messages the operation sends (from, to, subject, line):
  // each is written once, also when a crash leaves them to the next start.
  std::vector<std::array<std::string, 4>> messages = {};
  // Set when gAccount holds the change already although `inMemory` is given:
  // it then only marks the change as stored (a credit shown before, which
  // counts from the journal on).
  bool heldInMemory = false;
};

// Appends `record` to `dataFile` (created when missing) in the data directory.
void AppendWithAccount(const std::string& dataFile, std::size_t recordSize, std::span<const std::uint8_t> record,
                       const AccountOperation& operation);
// Renames the flushed `workFile` over `dataFile`.
void ReplaceWithAccount(const std::string& workFile, const std::string& dataFile, const AccountOperation& operation);
// Writes `account`, resealed, over record `index` of BANKINFO.DAT: another
// user's account, never the caller's own.  Unlike the two above, the change
// is applied to gAccount here, once the journal is written, since what it
// takes from the other user must not reach the caller's account before that.
void WriteOtherAccountWithAccount(std::int64_t index, BankAccount account, const AccountOperation& operation);

// The save of the call, exactly once: the new bytes of the file the BBS
// reads back (none: the host takes nothing) go to a flushed work file beside
// it, the account's change (as stored, to gAccount) and `passbook` (entries
// stamped already; emptied once they are written, also when a recovery at
// the end of the program finishes this save) are journalled with the work file's name,
// the work file is renamed over the BBS's file, then the account and the
// entries are written and the journal goes.  A journal whose work file is
// still there was stopped before the rename, so nothing of it reached the
// BBS: the next start drops both.  One whose work file has gone was stopped
// after it: the next start writes the account (while it still holds the
// image from before) and the entries.  `messages` (one-line bank messages:
// from, to, subject, line) go with the entries and are emptied as they are.
using OneLineMessages = std::vector<std::array<std::string, 4>>;
void SaveCallWithAccount(const std::optional<WayBackFile>& wayBack, std::vector<PassbookEntry>& passbook,
                         OneLineMessages* messages = nullptr);

// For an end of the program while an operation's journal was written (an
// error at its rename or sync): when the journal reached the disk the
// operation will be finished, so its change in memory is made now;
// otherwise the operation never happened.  Called at the exit save, before
// the account in memory is stored, and by what else changes gAccount at the
// end of the program.
void SettleOperationInFlight();

// Finishes the operation a crash left in VXJOURNL.DAT, if any.  A journal that
// does not decode is a torn write from before the operation began: removed.
void RecoverAccountJournal();

// Called after each durable step ("journal", "data", "account", "passbook",
// "messages", "done"; of the save of the call also "work" once the work
// file is flushed and "way back" once it has the BBS file's name, and "work
// gone" once a recovery has removed the work file of a save stopped before
// its rename); tests kill the program there.  Null by default.
using JournalStepHook = void (*)(std::string_view step);
void SetJournalStepHook(JournalStepHook hook);
