/*
 * Checks the 60-byte entries that are appended to PASSBOOK.DAT. PostPassbook writes one for the
 * current caller, with the name from gCaller and the balances from gAccount, while PostPassbookFor
 * takes another user's balances from the account file. Each test starts with both globals cleared.
 */
#include "door/bank/passbook.h"

#include <gtest/gtest.h>

#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bbs/bbs_caller.h"
#include "support/bytes.h"
#include "support/installed_clock.h"
#include "support/temp_dir.h"

namespace {

using namespace testsupport;

class PassbookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseBankFile();
    gCall.dataDirectory = dir.Path();
    gCaller = BbsCaller{};
    gAccount = BankAccount{};
  }
  void TearDown() override { CloseBankFile(); }

  TempDir dir;
  InstalledClock clock{At(1995, 12, 21, 16, 4, 33)};
};

TEST_F(PassbookTest, CallerEntriesAreAppendedWithTheAccountsBalances) {
  gCaller.name = "John Doe";
  gAccount.kbBanked = 1234;
  gAccount.timeBanked = -5;
  PostPassbook(4, 1, 2, 3, 4);
  // Changed between two posts to show that an entry records the balance at the moment of posting:
  // the first keeps 1234, the second gets 0.
  gAccount.kbBanked = 0;
  PostPassbook(12, 0, 0, 30, 0);
  PostPassbook(11, 0, 0, 0, 0);
  const Bytes p = ReadBytes(dir.File("PASSBOOK.DAT"));
  ASSERT_EQ(p.size(), 180u);
  EXPECT_EQ(TextAt(p, 0), "John Doe");
  // The seconds are halved in the DOS time word, so 33 is stored as 16.
  EXPECT_EQ(U16At(p, 31), (16 << 11) | (4 << 5) | 16);
  EXPECT_EQ(U16At(p, 33), (15 << 9) | (12 << 5) | 21);
  EXPECT_EQ(p[35], 4);
  EXPECT_EQ(I32At(p, 36), 1);
  EXPECT_EQ(I32At(p, 40), 2);
  EXPECT_EQ(I32At(p, 44), 3);
  EXPECT_EQ(I32At(p, 48), 4);
  EXPECT_EQ(I32At(p, 52), 1234);
  EXPECT_EQ(I32At(p, 56), -5);
  EXPECT_EQ(p[60 + 35], 12);
  EXPECT_EQ(I32At(p, 60 + 44), 30);
  EXPECT_EQ(I32At(p, 60 + 52), 0);
  EXPECT_EQ(p[120 + 35], 11);
}

TEST_F(PassbookTest, LongNamesAreCutTo30) {
  gCaller.name = std::string(35, 'x');
  PostPassbook(4, 0, 0, 0, 0);
  const Bytes p = ReadBytes(dir.File("PASSBOOK.DAT"));
  ASSERT_EQ(p.size(), 60u);
  // A length byte and 30 characters fill bytes 0 to 30; the time word follows at 31.
  EXPECT_EQ(TextAt(p, 0), std::string(30, 'x'));
}

TEST_F(PassbookTest, EntryForAnotherUserUsesTheStoredBalances) {
  Bytes other(1313, 0);
  PutText(other, 0, "Jane Roe ");
  Put32(other, 266, 77);   // timeBanked
  Put32(other, 270, 888);  // kbBanked
  WriteBytes(dir.File("BANKINFO.DAT"), other);
  gAccount.kbBanked = 1;
  gAccount.timeBanked = 1;

  // A name without an account posts nothing and does not even create the file.
  PostPassbookFor("Nobody", 1, 0, 0, 0, 0);
  EXPECT_FALSE(platform::FileExists(dir.File("PASSBOOK.DAT")));
  PostPassbookFor("JANE ROE", 1, 0, 50, 0, 0);
  PostPassbookFor("Nobody", 1, 0, 0, 0, 0);
  const Bytes p = ReadBytes(dir.File("PASSBOOK.DAT"));
  ASSERT_EQ(p.size(), 60u);
  EXPECT_EQ(TextAt(p, 0), "JANE ROE");
  EXPECT_EQ(p[35], 1);
  EXPECT_EQ(I32At(p, 40), 50);
  // The balances are those stored for Jane Roe, not the 1 and 1 in gAccount.
  EXPECT_EQ(I32At(p, 52), 888);
  EXPECT_EQ(I32At(p, 56), 77);
}

}  // namespace
