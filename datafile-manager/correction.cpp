/*
 * Records changes to an account's balances as passbook entries of type kItemCOR.
 * BalanceCorrections compares the account before and after and returns one Correction for each
 * balance that differs. PostCorrections then finds the account by name in the bank file and
 * appends an entry for each. Its early returns are silent, so the caller does not learn whether
 * anything was posted.
 */
#include "datafile-manager/correction.h"

#include <optional>

#include "common/dos_datetime.h"
#include "common/real_convert.h"
#include "common/record_layout.h"
#include "common/records/passbook_entry.h"
#include "common/text.h"
#include "datafile-manager/data_files.h"
#include "platform/clock.h"
#include "platform/record_file.h"

namespace dfm {
namespace {

// The size of a loan whatever its sign: -500 and 500 both give 500. Widening first keeps the
// lowest 32-bit value from overflowing.
std::int64_t Size(std::int32_t loan) { return loan < 0 ? -static_cast<std::int64_t>(loan) : loan; }

// A movement from `from` to `to`: which column it goes in and by how much.
void Movement(std::int64_t from, std::int64_t to, std::int32_t& withdrawn, std::int32_t& deposited) {
  // The difference of two 32-bit values can exceed 32 bits, hence the clamp. From 100 to 40 puts
  // 60 under withdrawn and leaves deposited at its old value.
  if (to < from) withdrawn = ClampToLong(from - to);
  if (to > from) deposited = ClampToLong(to - from);
}

// Returns the first account whose name matches, ignoring outer blanks and the case of a to z. A
// file that does not open, a failed read and an unknown name all give nullopt.
std::optional<BankAccount> FindAccountByName(const std::string& name) {
  platform::RecordFile file;
  if (!file.Open(DataFilePath(kBankFile), BankAccount::kSize)) return std::nullopt;
  const std::string wanted = UpperCase(Trim(name));
  RecordBytes<BankAccount> bytes{};
  const std::uint64_t count = file.RecordCount();
  for (std::uint64_t i = 0; i < count; ++i) {
    if (!file.Read(i, bytes)) break;
    BankAccount account = DecodeRecord<BankAccount>(bytes);
    if (UpperCase(Trim(account.userName)) == wanted) return account;
  }
  return std::nullopt;
}

}  // namespace

std::vector<Correction> BalanceCorrections(const BankAccount& before, const BankAccount& after) {
  std::vector<Correction> out;
  auto add = [&out](std::int64_t from, std::int64_t to, bool time) {
    if (from == to) return;
    Correction c;
    if (time)
      Movement(from, to, c.timeWithdrawn, c.timeDeposited);
    else
      Movement(from, to, c.kbWithdrawn, c.kbDeposited);
    out.push_back(c);
  };
  // Up to four corrections result, loans before banked amounts. A loan growing from 200 to 500
  // counts as 300 deposited.
  add(Size(before.timeLoan), Size(after.timeLoan), true);
  add(Size(before.kbLoan), Size(after.kbLoan), false);
  add(before.timeBanked, after.timeBanked, true);
  add(before.kbBanked, after.kbBanked, false);
  return out;
}

void PostCorrections(const std::string& name, std::span<const Correction> corrections) {
  if (corrections.empty()) return;
  // One look-up for all: the file does not change between the entries.
  const std::optional<BankAccount> account = FindAccountByName(name);
  if (!account) return;
  platform::RecordFile passbook;
  // A passbook that cannot be written is skipped like a missing one: the edit
  // itself must still be saved.
  if (!passbook.OpenForWriting(DataFilePath(kPassbookFile), PassbookEntry::kSize)) return;
  PassbookEntry entry;
  entry.userName = CutText(name, 30);
  entry.postedAt = DosDateTime::From(platform::Now());
  entry.entryType = kItemCOR;
  // The balances are those in the bank file at this moment, and all entries of one call carry the
  // same pair.
  entry.kbBalance = account->kbBanked;
  entry.timeBalance = account->timeBanked;
  for (const Correction& amounts : corrections) {
    // The entry is reused, so all four amounts are set each time; otherwise one correction would
    // show up again in the next.
    entry.kbWithdrawn = amounts.kbWithdrawn;
    entry.kbDeposited = amounts.kbDeposited;
    entry.timeWithdrawn = amounts.timeWithdrawn;
    entry.timeDeposited = amounts.timeDeposited;
    passbook.Append(EncodeRecord(entry));
  }
  passbook.Close();
}

void PostCorrection(const std::string& name, const Correction& amounts) { PostCorrections(name, {&amounts, 1}); }

}  // namespace dfm
