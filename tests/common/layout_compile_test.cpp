/*
 * Encodes two records into their fixed byte layouts and checks a few offsets, the decoded values
 * and the encoded size.
 */
#include <gtest/gtest.h>

#include "common/records/bank_account.h"
#include "common/records/bank_config.h"
#include "common/records/bank_state.h"
#include "common/records/cheque.h"
#include "common/records/investment.h"
#include "common/records/message_header.h"
#include "common/records/passbook_entry.h"

TEST(RecordLayout, AccountRoundTrip) {
  BankAccount a;
  a.userName = "John Doe";
  a.timeBanked = 1234;
  a.robPenalty.bankedKbFineRate = 0.5;
  auto bytes = EncodeRecord(a);
  // A text is stored behind its length byte, 8 for this name.
  EXPECT_EQ(bytes[0], 8);
  // 1234 is 0x04D2, stored low byte first.
  EXPECT_EQ(bytes[266], 0xD2);
  EXPECT_EQ(bytes[267], 0x04);
  auto back = DecodeRecord<BankAccount>(bytes);
  EXPECT_EQ(back.userName, "John Doe");
  EXPECT_EQ(back.timeBanked, 1234);
  EXPECT_EQ(back.robPenalty.bankedKbFineRate, 0.5);
  BankConfig c;
  auto cb = EncodeRecord(c);
  EXPECT_EQ(cb.size(), 5691u);
}
