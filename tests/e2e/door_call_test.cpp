// A new caller's whole visit, for each BBS family: the robbing question, a
// deposit of time, a KB loan paid back with an overpayment, a withdrawal of KB,
// the quit question declined, a quick deposit and the way out.  Afterwards the
// drop file, the account, the passbook, the log and VLTRN.DAT are read back at
// their byte offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/door_fixture.h"
#include "door_e2e_support.h"

namespace {

using namespace door_e2e;

class DoorCall : public ::testing::TestWithParam<int> {};

TEST_P(DoorCall, NewUserBanksBorrowsRepaysAndQuickDeposits) {
  const int family = GetParam();
  harness::DoorFixture fx(family);
  FastConfig(fx);
  fx.WriteFiles();
  const std::string dropPath = fx.BbsFile(harness::DropFileName(family));
  const harness::Bytes dropBefore = *harness::ReadFileBytes(dropPath);

  auto door = fx.StartDoor();
  auto& screen = door->CallerScreen();

  ASSERT_TRUE(door->WaitForCallerText("press any key for more"));
  EXPECT_NE(screen.Row(3).find("Bank Record of [John Caller]"), std::string::npos) << screen.Dump();
  door->CallerType(" ");
  ASSERT_TRUE(door->WaitForCallerText("but they will also be able to try to"));
  door->CallerType(" ");
  ASSERT_TRUE(door->WaitForCallerText("Do you wish to enable User Robbing?"));
  door->CallerType("x");  // ignored
  door->CallerType("y");
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_EQ(screen.RowSpan(15, 7, 18), "Deposit Time");
  EXPECT_EQ(screen.RowSpan(16, 7, 15), "Time Loan");
  // The logo keeps to its box: columns 39, 40 and 80 of rows 6..12 are untouched.
  for (int row = 6; row <= 12; ++row) {
    EXPECT_EQ(screen.RowSpan(row, 39, 40), "  ") << screen.Dump();
    EXPECT_EQ(screen.CellAt(80, row).codePoint, U'\u2502') << row;
  }

  door->CallerType("9DX\r");  // keys without an operation do nothing
  door->CallerType("1");
  ASSERT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
  door->CallerType("30\r");
  ASSERT_TRUE(BalanceShows(*door, 6, "30"));
  ASSERT_TRUE(door->WaitUntil([&] { return screen.RowSpan(16, 7, 19) == "Withdraw Time"; }, "row 16 relabelled"));

  door->CallerType("4");  // nothing banked: a KB loan
  ASSERT_TRUE(AmountQuestion(*door, "KB Loan", "loan"));
  door->CallerType("200\r");
  ASSERT_TRUE(BalanceShows(*door, 11, "200"));
  ASSERT_TRUE(BalanceShows(*door, 9, "1,200"));
  ASSERT_TRUE(door->WaitUntil([&] { return screen.RowSpan(17, 7, 21) == "KB Loan Payment"; }, "row 17"));

  door->CallerType("3");  // pays the loan; the excess is banked
  ASSERT_TRUE(AmountQuestion(*door, "KB Loan Payment", "deposit"));
  door->CallerType("500\r");
  ASSERT_TRUE(BalanceShows(*door, 7, "300"));
  ASSERT_TRUE(BalanceShows(*door, 11, "0"));

  door->CallerType("4");
  ASSERT_TRUE(AmountQuestion(*door, "Withdraw KB", "withdraw"));
  door->CallerType("100\r");
  ASSERT_TRUE(BalanceShows(*door, 7, "200"));
  ASSERT_TRUE(BalanceShows(*door, 9, "800"));

  door->CallerType("q");
  ASSERT_TRUE(door->WaitForCallerText("Are you sure you wish to quit back to"));
  door->CallerType("n");
  ASSERT_TRUE(door->WaitUntil([&] { return !screen.Contains("Are you sure"); }, "the quit question gone"));
  ASSERT_TRUE(AtMenu(*door));

  door->CallerType("!");
  ASSERT_TRUE(door->WaitForCallerText("Quickly deposit"));
  ASSERT_TRUE(door->WaitForCallerText("(y/N)?"));
  // The minutes left less 5: 24 once any time has passed since the deposit of
  // 30 of the 60, 25 for a visit that got here within the clock's first
  // hundredth of a second.
  const int quick = screen.Contains("[25 Min]") ? 25 : 24;
  EXPECT_TRUE(screen.Contains("[" + std::to_string(quick) + " Min]")) << screen.Dump();
  EXPECT_TRUE(screen.Contains("[800")) << screen.Dump();
  door->CallerType("y");
  ASSERT_TRUE(door->WaitForCallerText("Saving bank information..."));
  const harness::ExitStatus status = door->WaitForExit();
  ASSERT_TRUE(status.exited) << status.Describe();
  EXPECT_EQ(status.code, 0);

  // The drop file: the new allowance (5 minutes, 0 KB), every other byte as it was.
  const harness::Bytes drop = *harness::ReadFileBytes(dropPath);
  // A quick deposit of 25 was made within the clock's first hundredth of a
  // second; once that hundredth has passed, a little less than 5 minutes is
  // left at the exit, 4 whole minutes.
  const int written = family == 1 ? 60 - I16At(drop, 721) : family == 2 ? I16At(drop, 435) : U16At(drop, 574);
  const int left = quick == 25 && written == 4 ? 4 : 5;
  ASSERT_EQ(drop.size(), dropBefore.size());
  std::vector<std::pair<std::size_t, std::size_t>> changed;  // offset, width
  if (family == 1) {
    EXPECT_EQ(I32At(drop, 717), 1000);  // KB downloaded today += 1000 - 0
    EXPECT_EQ(I16At(drop, 721), 60 - left);  // minutes used today += (60 - left) - 0 minutes in the door
    changed = {{717, 4}, {721, 2}};
  } else if (family == 2) {
    EXPECT_EQ(I16At(drop, 385), 1000);  // KB downloaded today = limit - KB left
    EXPECT_EQ(I16At(drop, 435), left);  // time limit of the call
    changed = {{385, 2}, {435, 2}};
  } else {
    EXPECT_EQ(U16At(drop, 574), left);  // minutes left
    EXPECT_EQ(I32At(drop, 576), 0);  // KB left
    changed = {{574, 2}, {576, 4}};
  }
  for (std::size_t i = 0; i < drop.size(); ++i) {
    bool inField = false;
    for (const auto& [at, width] : changed) inField = inField || (i >= at && i < at + width);
    if (!inField) {
      ASSERT_EQ(drop[i], dropBefore[i]) << "drop file byte " << i;
    }
  }

  // The account, appended as record 0 and written back sealed.
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 1313u);
  EXPECT_EQ(TextAt(bank, 0), "John Caller");
  EXPECT_EQ(TextAt(bank, 100), "Testville, ON");
  EXPECT_EQ(bank[200], 1);               // robbing enabled
  EXPECT_NE(I32At(bank, 242), 0);        // passbook viewed: the creation time
  EXPECT_EQ(I32At(bank, 250), 30 + quick);  // time deposited today
  EXPECT_EQ(I32At(bank, 254), 1000);     // KB: 300 excess + 800 quick, less the 100 netted out
  EXPECT_EQ(I32At(bank, 258), 0);
  EXPECT_EQ(I32At(bank, 262), 0);
  EXPECT_EQ(I32At(bank, 266), 30 + quick);  // time banked
  EXPECT_EQ(I32At(bank, 270), 1000);  // KB banked
  EXPECT_EQ(I32At(bank, 274), 0);
  EXPECT_EQ(I32At(bank, 278), 0);
  EXPECT_TRUE(AccountSealVerifies(bank));

  // The passbook: type at 35, then KB out, KB in, minutes out, minutes in, KB and time balances.
  struct Entry {
    int type;
    std::int64_t kbOut, kbIn, minOut, minIn, kbBal, timeBal;
  };
  const Entry expected[] = {
      {0, 0, 0, 0, 0, 0, 0},        // NWU
      {4, 0, 0, 0, 30, 0, 30},      // DEP 30 minutes
      {12, 200, 0, 0, 0, 0, 30},    // WD: the KB loan, posted before it is booked
      {8, 0, 500, 0, 0, 0, 30},     // LNP, posted before the excess reaches the balance
      {12, 100, 0, 0, 0, 200, 30},  // WD 100 KB
      {4, 0, 800, 0, quick, 1000, 30 + quick}, // the quick deposit
  };
  const harness::Bytes book = *harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"));
  ASSERT_EQ(book.size(), 60u * std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const std::size_t at = 60 * i;
    const Entry& e = expected[i];
    EXPECT_EQ(TextAt(book, at), "John Caller") << i;
    EXPECT_NE(I32At(book, at + 31), 0) << i;
    EXPECT_EQ(book[at + 35], e.type) << i;
    EXPECT_EQ(I32At(book, at + 36), e.kbOut) << i;
    EXPECT_EQ(I32At(book, at + 40), e.kbIn) << i;
    EXPECT_EQ(I32At(book, at + 44), e.minOut) << i;
    EXPECT_EQ(I32At(book, at + 48), e.minIn) << i;
    EXPECT_EQ(I32At(book, at + 52), e.kbBal) << i;
    EXPECT_EQ(I32At(book, at + 56), e.timeBal) << i;
  }

  const std::vector<std::string> log = LogTexts(fx.BbsFile("VLTRN.LOG"));
  const std::vector<std::string> expectedLog = {
      "Vaulteron v2.00a Initialized",
      "Initializing new user",
      "Depositing 30 minutes",
      "Taking loan of 200 KB",
      "Depositing/paying back loan with 500 KB",
      "Withdrawing 100 KB",
      "Quick Deposit: " + std::to_string(quick) + " minutes & 800 KB",
      "Returning user to BBS",
  };
  EXPECT_EQ(log, expectedLog);

  // VLTRN.DAT: the header text, the start time and the caller's record index.
  const harness::Bytes state = *harness::ReadFileBytes(fx.DataFile("VLTRN.DAT"));
  ASSERT_EQ(state.size(), 272u);
  const std::string header(state.begin(), state.begin() + 54);
  EXPECT_EQ(header, "Vaulteron Internal Data File - Please do not modify\r\n\x1a");
  EXPECT_NE(U16At(state, 266), 0);  // the date word of lastStartedAt
  EXPECT_EQ(I32At(state, 268), 0);

  // The in-use flag is gone.
  EXPECT_FALSE(harness::FileExists(fx.DataFile("VXINUSE.FLG")));
}

// The time side: a time loan, paid back with more than is owed (the excess is
// banked after the payment is journalled), then a withdrawal of the excess.
TEST(DoorCallTime, TimeLoanRepaidWithAnOverpaymentThenWithdrawn) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.WriteFiles();
  WriteAccount(fx);
  auto door = fx.StartDoor();
  auto& screen = door->CallerScreen();
  ASSERT_TRUE(AtMenu(*door));

  door->CallerType("2");
  ASSERT_TRUE(AmountQuestion(*door, "Time Loan", "loan"));
  EXPECT_TRUE(door->WaitForCallerText("[Max=60]"));
  door->CallerType("20\r");
  ASSERT_TRUE(BalanceShows(*door, 10, "20"));
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_EQ(screen.RowSpan(15, 7, 23), "Time Loan Payment");

  door->CallerType("1");
  ASSERT_TRUE(AmountQuestion(*door, "Time Loan Payment", "deposit"));
  door->CallerType("30\r");
  ASSERT_TRUE(BalanceShows(*door, 10, "0"));
  ASSERT_TRUE(BalanceShows(*door, 6, "10"));
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_EQ(screen.RowSpan(15, 7, 23), "Deposit Time     ");
  EXPECT_EQ(screen.RowSpan(16, 7, 19), "Withdraw Time");

  door->CallerType("2");
  ASSERT_TRUE(AmountQuestion(*door, "Withdraw Time", "withdraw"));
  door->CallerType("4\r");
  ASSERT_TRUE(BalanceShows(*door, 6, "6"));
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);

  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, 250), 6);  // 10 of excess deposited, less the 4 withdrawn, netted at the menu
  EXPECT_EQ(I32At(bank, 258), 0);
  EXPECT_EQ(I32At(bank, 266), 6);
  EXPECT_EQ(I32At(bank, 274), 0);
  EXPECT_TRUE(AccountSealVerifies(bank));

  struct Entry {
    int type;
    std::int64_t minOut, minIn, timeBal;
  };
  const Entry expected[] = {
      {11, 0, 0, 0},   // UPD at entry
      {12, 20, 0, 0},  // WD: the loan
      {8, 0, 30, 0},   // LNP for the whole 30, before the excess reaches the balance
      {12, 4, 0, 6},   // WD, after the balance went down
  };
  const harness::Bytes book = *harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"));
  ASSERT_EQ(book.size(), 60u * std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const std::size_t at = 60 * i;
    EXPECT_EQ(book[at + 35], expected[i].type) << i;
    EXPECT_EQ(I32At(book, at + 44), expected[i].minOut) << i;
    EXPECT_EQ(I32At(book, at + 48), expected[i].minIn) << i;
    EXPECT_EQ(I32At(book, at + 56), expected[i].timeBal) << i;
  }
  const std::vector<std::string> log = LogTexts(fx.BbsFile("VLTRN.LOG"));
  const std::vector<std::string> expectedLog = {
      "Vaulteron v2.00a Initialized",
      "Taking loan of 20 minutes",
      "Depositing/paying back loan with 30 minutes",
      "Withdrawing 4 minutes",
      "Returning user to BBS",
  };
  EXPECT_EQ(log, expectedLog);
}

INSTANTIATE_TEST_SUITE_P(EachFamily, DoorCall, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& p) { return "Family" + std::to_string(p.param); });

}  // namespace

namespace {

// A switch the door does not know is named on standard error, and the call
// goes on as the BBS started it.
TEST(DoorCallSwitches, AnUnknownSwitchIsNamedAndTheDoorStarts) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.WriteFiles();
  WriteAccount(fx);
  harness::LaunchOptions o = fx.DoorLaunch({"-X", "/Quiet"});
  o.stderrToPipe = true;
  auto door = fx.Start(o);
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);
  EXPECT_NE(door->Stderr().find("VLTRN: unknown switch '-X' ignored"), std::string::npos) << door->Stderr();
  EXPECT_NE(door->Stderr().find("'/Quiet'"), std::string::npos) << door->Stderr();
  EXPECT_EQ(door->Stderr().find("-P"), std::string::npos) << door->Stderr();
}

}  // namespace
