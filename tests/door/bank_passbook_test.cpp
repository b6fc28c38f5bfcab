#include "door/bank/passbook.h"

#include <gtest/gtest.h>

#include "door/bank/account_journal.h"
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
    CallPassbookEntries().clear();
  }
  // The save of the call, which writes the entries waiting with it (the
  // account as in memory at record 0).
  void SaveTheCall() {
    gCall.recordIndex = 0;
    WriteAccount(0, gAccount);
    SaveCallWithAccount(std::nullopt, CallPassbookEntries());
  }
  void TearDown() override { CloseBankFile(); }

  TempDir dir;
  InstalledClock clock{At(1995, 12, 21, 16, 4, 33)};
};

// The entries of movements wait for the save of the call, with the balances
// and the time of their posting; the visit's UPD is on file at once.
TEST_F(PassbookTest, CallerEntriesAreAppendedWithTheAccountsBalances) {
  gCaller.name = "John Doe";
  gAccount.kbBanked = 1234;
  gAccount.timeBanked = -5;
  PostPassbook(4, 1, 2, 3, 4);
  gAccount.kbBanked = 0;
  PostPassbook(12, 0, 0, 30, 0);
  PostPassbook(11, 0, 0, 0, 0);
  ASSERT_EQ(ReadBytes(dir.File("PASSBOOK.DAT")).size(), 60u);
  EXPECT_EQ(CallPassbookEntries().size(), 2u);
  clock.Set(At(1995, 12, 21, 16, 9, 0));  // saved later: the entries keep their own time
  SaveTheCall();
  EXPECT_TRUE(CallPassbookEntries().empty());
  const Bytes p = ReadBytes(dir.File("PASSBOOK.DAT"));
  ASSERT_EQ(p.size(), 180u);
  EXPECT_EQ(p[35], 11);
  EXPECT_EQ(TextAt(p, 60), "John Doe");
  EXPECT_EQ(U16At(p, 60 + 31), (16 << 11) | (4 << 5) | 16);
  EXPECT_EQ(U16At(p, 60 + 33), (15 << 9) | (12 << 5) | 21);
  EXPECT_EQ(p[60 + 35], 4);
  EXPECT_EQ(I32At(p, 60 + 36), 1);
  EXPECT_EQ(I32At(p, 60 + 40), 2);
  EXPECT_EQ(I32At(p, 60 + 44), 3);
  EXPECT_EQ(I32At(p, 60 + 48), 4);
  EXPECT_EQ(I32At(p, 60 + 52), 1234);
  EXPECT_EQ(I32At(p, 60 + 56), -5);
  EXPECT_EQ(p[120 + 35], 12);
  EXPECT_EQ(I32At(p, 120 + 44), 30);
  EXPECT_EQ(I32At(p, 120 + 52), 0);
}

TEST_F(PassbookTest, LongNamesAreCutTo30) {
  gCaller.name = std::string(35, 'x');
  PostPassbook(4, 0, 0, 0, 0);
  SaveTheCall();
  const Bytes p = ReadBytes(dir.File("PASSBOOK.DAT"));
  ASSERT_EQ(p.size(), 60u);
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
