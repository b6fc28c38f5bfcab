/*
 * Describes a journal entry that holds what moved, in separate columns for withdrawals and
 * deposits, and the balances of both KB and time. Describe gives a visitor the packed 60-byte
 * form.
 */
#pragma once
// One journal entry of PASSBOOK.DAT (60 bytes).
#include <cstdint>
#include <string>

#include "common/record_layout.h"

// These numbers are stored in the file as entryType, so renumbering would change the meaning of
// entries already written. A new value also needs a wider Range in Describe.
enum PassbookItem : std::uint8_t {
  kItemNWU = 0, kItemROB = 1, kItemCHQ = 2, kItemCOR = 3, kItemDEP = 4, kItemINT = 5, kItemINS = 6,
  kItemINV = 7, kItemLNP = 8, kItemODI = 9, kItemSC = 10, kItemUPD = 11, kItemWD = 12, kItemMEM = 13,
};

struct PassbookEntry {
  static constexpr std::size_t kSize = 60;

  std::string userName;
  DosDateTime postedAt;
  std::uint8_t entryType = 0;
  std::int32_t kbWithdrawn = 0;
  std::int32_t kbDeposited = 0;
  std::int32_t timeWithdrawn = 0;
  std::int32_t timeDeposited = 0;
  std::int32_t kbBalance = 0;
  std::int32_t timeBalance = 0;

  template <class V>
  static void Describe(V& v) {
    using namespace layout;
    v.template Scalar<LStr<30>>("userName", 0, &PassbookEntry::userName);
    // The date and time take four bytes, 31 to 34, right behind the 31 bytes of the name.
    v.template Scalar<DateTime>("postedAt", 31, &PassbookEntry::postedAt);
    v.template Scalar<U8>("entryType", 35, &PassbookEntry::entryType, Range(0, 13));
    v.template Scalar<I32>("kbWithdrawn", 36, &PassbookEntry::kbWithdrawn);
    v.template Scalar<I32>("kbDeposited", 40, &PassbookEntry::kbDeposited);
    v.template Scalar<I32>("timeWithdrawn", 44, &PassbookEntry::timeWithdrawn);
    v.template Scalar<I32>("timeDeposited", 48, &PassbookEntry::timeDeposited);
    v.template Scalar<I32>("kbBalance", 52, &PassbookEntry::kbBalance);
    v.template Scalar<I32>("timeBalance", 56, &PassbookEntry::timeBalance);
  }
};
