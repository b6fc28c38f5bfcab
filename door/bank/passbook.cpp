/*
 * Builds journal entries and decides when they reach PASSBOOK.DAT. An entry copies its balances
 * from an account, gets a name and a time, and is then either appended to the file at once or, for
 * the caller's own movements, held in the CallPassbookEntries list until the call is saved.
 * Entries for another user take their balances from the account that FindAccount returns.
 */
#include "door/bank/passbook.h"

#include <utility>

#include "common/records/passbook_entry.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bbs/bbs_caller.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/record_file.h"

PassbookEntry MakePassbookEntry(std::uint8_t entryType, std::int32_t kbWithdrawn, std::int32_t kbDeposited,
                                std::int32_t timeWithdrawn, std::int32_t timeDeposited, const BankAccount& balances) {
  PassbookEntry entry;
  entry.entryType = entryType;
  entry.kbWithdrawn = kbWithdrawn;
  entry.kbDeposited = kbDeposited;
  entry.timeWithdrawn = timeWithdrawn;
  entry.timeDeposited = timeDeposited;
  // The balances are those at the moment of this call, so whether an entry shows them before or
  // after its movement depends on whether the account was changed before posting.
  entry.kbBalance = balances.kbBanked;
  entry.timeBalance = balances.timeBanked;
  return entry;
}

PassbookEntry StampPassbookEntry(const std::string& name, PassbookEntry entry) {
  return StampPassbookEntry(name, std::move(entry), DosDateTime::From(platform::Now()));
}

PassbookEntry StampPassbookEntry(const std::string& name, PassbookEntry entry, const DosDateTime& postedAt) {
  entry.userName = name;
  entry.postedAt = postedAt;
  return entry;
}

void AppendPassbookEntry(const std::string& name, PassbookEntry entry) {
  entry = StampPassbookEntry(name, std::move(entry));
  platform::RecordFile file;
  file.OpenOrCreate(platform::ResolveFile(gCall.dataDirectory, "PASSBOOK.DAT"), PassbookEntry::kSize);
  file.Append(EncodeRecord(entry));
  file.Close();
}

std::vector<PassbookEntry>& CallPassbookEntries() {
  // One list for the whole run, returned by reference: what PostPassbook adds here is what
  // SaveCallNow hands to the save.
  static std::vector<PassbookEntry> entries;
  return entries;
}

void PostPassbook(std::uint8_t entryType, std::int32_t kbWithdrawn, std::int32_t kbDeposited,
                  std::int32_t timeWithdrawn, std::int32_t timeDeposited) {
  PassbookEntry entry = MakePassbookEntry(entryType, kbWithdrawn, kbDeposited, timeWithdrawn, timeDeposited, gAccount);
  // The marks of a visit and of a new account move nothing: on file at once.
  if (entryType == kItemUPD || entryType == kItemNWU) return AppendPassbookEntry(gCaller.name, std::move(entry));
  CallPassbookEntries().push_back(StampPassbookEntry(gCaller.name, std::move(entry)));
}

void PostPassbookFor(const std::string& name, std::uint8_t entryType, std::int32_t kbWithdrawn,
                     std::int32_t kbDeposited, std::int32_t timeWithdrawn, std::int32_t timeDeposited) {
  const FoundAccount found = FindAccount(name);
  // The calling code is not told of an unknown name; it must check for the account itself if that
  // matters.
  if (found.index < 0) return;
  AppendPassbookEntry(name, MakePassbookEntry(entryType, kbWithdrawn, kbDeposited, timeWithdrawn, timeDeposited,
                                              found.account));
}
