// Sealing whole records as the door and the datafile manager write them.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/crc32.h"
#include "common/records/bank_account.h"
#include "common/records/cheque.h"
#include "common/records/investment.h"
#include "common/seal.h"

namespace {

// The record is taken by value, so sealing it leaves the caller's copy alone. Probes are byte
// offsets below kSealOffset, the part the checksum covers.
template <class R>
void ExpectSealGuardsEveryCoveredByte(R record, std::initializer_list<std::size_t> probes) {
  SealRecord(record);
  ASSERT_EQ(record.sealCode.size(), 5u);
  auto bytes = EncodeRecord(record);
  EXPECT_EQ(bytes[R::kSealOffset], 5);  // the seal field's length byte
  // The seal text decodes to the CRC-32 of all the bytes in front of the seal field, so a field
  // placed after it would not be covered.
  EXPECT_EQ(SealValue(record.sealCode), Crc32OfBuffer(std::span<const std::uint8_t>(bytes).first(R::kSealOffset)));
  EXPECT_TRUE(RecordSealVerifies<R>(bytes));

  R again = DecodeRecord<R>(bytes);
  SealRecord(again);  // a fresh key: another text, still valid
  EXPECT_TRUE(RecordSealVerifies<R>(EncodeRecord(again)));

  for (std::size_t at : probes) {
    auto changed = bytes;
    // Flipping one bit always changes the byte, whatever value it had.
    changed[at] ^= 0x20;
    EXPECT_FALSE(RecordSealVerifies<R>(changed)) << at;
  }
  EXPECT_FALSE(RecordSealVerifies<R>(std::span<const std::uint8_t>(bytes).first(R::kSize - 1)));  // short
  auto unsealed = bytes;
  // Clears the length byte along with the text, as in a record that was never sealed.
  for (std::size_t i = R::kSealOffset; i < R::kSize; ++i) unsealed[i] = 0;
  EXPECT_FALSE(RecordSealVerifies<R>(unsealed));
}

TEST(SealRecord, BankAccount) {
  BankAccount a;
  a.userName = "John Doe";
  a.timeBanked = 120;
  // 0: name length, 270: kbBanked, 290 and 1305: the reserved area.
  ExpectSealGuardsEveryCoveredByte(a, {0, 5, 270, 290, 800, 1305});
}

TEST(SealRecord, Investment) {
  Investment i;
  i.ownerName = "John Doe";
  i.minutesAmount = 120;
  i.dailyRate = 0.1;
  // 104 is the minutes amount, 120 the start of the rate and 125 its last byte, directly before
  // the seal.
  ExpectSealGuardsEveryCoveredByte(i, {0, 104, 120, 125});
}

TEST(SealRecord, Cheque) {
  Cheque c;
  c.sender = "John Doe";
  c.recipient = "Jane Roe";
  c.amount = 45;
  c.currency = 1;
  ExpectSealGuardsEveryCoveredByte(c, {0, 31, 93, 97, 159});
}

TEST(SealRecord, AnOldSealIsReplaced) {
  BankAccount a;
  a.sealCode = "garbage";
  SealRecord(a);
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(EncodeRecord(a)));
}

}  // namespace
