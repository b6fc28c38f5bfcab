#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/records/bank_account.h"
#include "common/records/passbook_entry.h"
// Journal entries in PASSBOOK.DAT: for the caller (balances of gAccount) or for
// another user (balances as stored; nothing when there is no such account).
// The caller's entries of movements (all but UPD and NWU, which move
// nothing and are written at once) tell of changes that live in memory
// until the call is saved: they wait with the call (CallPassbookEntries),
// stamped with the time they were posted, and go to PASSBOOK.DAT with the
// next save of the call, in one step with the account, so that a save that
// never happens leaves none of them.
void PostPassbook(std::uint8_t entryType, std::int32_t kbWithdrawn, std::int32_t kbDeposited,
                  std::int32_t timeWithdrawn, std::int32_t timeDeposited);
// The caller's entries posted since the call was last saved, in order.
std::vector<PassbookEntry>& CallPassbookEntries();
void PostPassbookFor(const std::string& name, std::uint8_t entryType, std::int32_t kbWithdrawn,
                     std::int32_t kbDeposited, std::int32_t timeWithdrawn, std::int32_t timeDeposited);

// An entry with its movements and the balances of `balances`; the name and the
// time are filled in when it is appended.
PassbookEntry MakePassbookEntry(std::uint8_t entryType, std::int32_t kbWithdrawn, std::int32_t kbDeposited,
                                std::int32_t timeWithdrawn, std::int32_t timeDeposited, const BankAccount& balances);
// The entry as it is stored for `name`: the name (cut to its 30 characters)
// and the time now.
PassbookEntry StampPassbookEntry(const std::string& name, PassbookEntry entry);
// The same at a time read once for many entries made together (a block of
// the night's accounts): the stamp counts two seconds at a step.
PassbookEntry StampPassbookEntry(const std::string& name, PassbookEntry entry, const DosDateTime& postedAt);
// Appends the entry for `name` (the 30-character field cuts a longer name),
// stamped with the time now.  For accounts held elsewhere than in gAccount.
void AppendPassbookEntry(const std::string& name, PassbookEntry entry);
