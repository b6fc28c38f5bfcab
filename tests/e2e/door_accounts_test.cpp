// Accounts at entry: a broken seal reset, the last record of the caller's name
// used, a lockout, the entry notices (a bank message, then a loan payment), a
// new user's answer to the robbing question; and the quick deposit of an
// account with fewer than five minutes left.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>

#include "common/message_base.h"
#include "harness/door_fixture.h"
#include "door_e2e_support.h"

namespace {

using namespace door_e2e;

TEST(DoorAccounts, BrokenSealIsResetAndTheCallGoesOn) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.WriteFiles();
  AccountBytes mine;
  mine.timeBanked = 500;
  mine.robbingEnabled = 0;
  harness::Bytes record = mine.Make();
  record[400] ^= 0x01;  // a byte of the reserved area: the seal no longer verifies
  WriteBankFile(fx, record);

  auto door = fx.StartDoor();
  ASSERT_TRUE(AtMenu(*door, harness::Millis{30000}));  // after the fixed six-second pause
  EXPECT_FALSE(door->CallerScreen().Contains("As a new user")) << door->CallerScreen().Dump();
  EXPECT_TRUE(BalanceShows(*door, 6, "0"));
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);

  EXPECT_TRUE(LogHas(fx.BbsFile("VLTRN.LOG"), "Error in user information, resetting user's data"));
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 1313u);
  EXPECT_EQ(TextAt(bank, 0), "John Caller");
  EXPECT_EQ(bank[200], 1);           // robbing enabled again
  EXPECT_EQ(I32At(bank, 266), 0);    // the balance is gone with the damage
  EXPECT_EQ(bank[400], 0);           // the reserved area is zero again
  EXPECT_TRUE(AccountSealVerifies(bank));
  const harness::Bytes book = *harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"));
  ASSERT_EQ(book.size(), 60u);
  EXPECT_EQ(book[35], 11);  // UPD: no new-user dialogue
}

TEST(DoorAccounts, TheLastRecordOfTheNameIsUsed) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.WriteFiles();
  AccountBytes early, other, late;
  early.timeBanked = 11;
  other.name = "Someone Else";
  late.name = "JOHN CALLER";  // names compare upper-cased
  late.timeBanked = 77;
  WriteBankFile(fx, Concat({early.Make(), other.Make(), late.Make()}));

  auto door = fx.StartDoor();
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_TRUE(BalanceShows(*door, 6, "77"));
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);

  const harness::Bytes state = *harness::ReadFileBytes(fx.DataFile("VLTRN.DAT"));
  EXPECT_EQ(I32At(state, 268), 2);
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 3u * 1313);
  EXPECT_EQ(I32At(bank, 266), 11);  // the earlier record is left alone
  EXPECT_EQ(I32At(bank, 2 * 1313 + 266), 77);
  EXPECT_TRUE(AccountSealVerifies(bank, 2 * 1313));
}

TEST(DoorAccounts, LockedOutForOneDayAndWrittenBack) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.WriteFiles();
  AccountBytes mine;
  mine.lockoutDays = 1;
  mine.timeBanked = 40;
  WriteAccount(fx, mine);
  AgeFile(fx.DataFile("BANKINFO.DAT"));
  AgeFile(fx.BbsFile("EXITINFO.BBS"));

  auto door = fx.StartDoor();
  ASSERT_TRUE(door->WaitForCallerText(
      "out of Vaulteron.  You have 1 days left before you can re-enter the bank."));
  EXPECT_TRUE(door->CallerScreen().Contains("Vaulteron Lockout"));
  EXPECT_EQ(door->WaitForExit().code, 0);

  const std::string log = fx.BbsFile("VLTRN.LOG");
  EXPECT_TRUE(LogHas(log, "User locked out of Vaulteron: 1 days remaining"));
  EXPECT_TRUE(LogHas(log, "Returning user to BBS"));
  EXPECT_TRUE(RewrittenSinceAged(fx.DataFile("BANKINFO.DAT")));
  EXPECT_TRUE(RewrittenSinceAged(fx.BbsFile("EXITINFO.BBS")));
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(bank[205], 1);
  EXPECT_EQ(I32At(bank, 266), 40);
  EXPECT_TRUE(AccountSealVerifies(bank));
  EXPECT_FALSE(harness::FileExists(fx.DataFile("PASSBOOK.DAT")));
}

TEST(DoorAccounts, EntryNoticesShowAMessageThenTakeALoanPayment) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.config.collectLoansNightly = 0;
  fx.WriteFiles();
  AccountBytes mine;
  mine.timeLoan = 100;
  WriteAccount(fx, mine);
  SetMessageBaseDirectory(fx.DoorDir());
  ResetMessageBase();
  OpenNewMessage("Vaulteron Criminology", "Someone Else", "Robbery");
  AddMessageLine("Not for you.");
  CloseMessage();
  OpenNewMessage("Vaulteron Criminology", "john caller", "Robbery");
  AddMessageLine("`NYou were robbed of `P10`N minutes.");
  CloseMessage();

  auto door = fx.StartDoor();
  auto& screen = door->CallerScreen();
  ASSERT_TRUE(door->WaitForCallerText("You were robbed of 10 minutes."));
  // The prompt follows the page.
  ASSERT_TRUE(door->WaitUntil([&] { return screen.RowSpan(13, 72, 78) == "[ENTER]"; }, "the [ENTER] prompt"));
  EXPECT_EQ(screen.RowSpan(6, 41, 47), "Robbery");
  EXPECT_EQ(screen.RowSpan(13, 40, 66), "[Fr: Vaulteron Criminology]");
  EXPECT_FALSE(screen.Contains("Not for you."));
  door->CallerType("\r");
  ASSERT_TRUE(door->WaitForCallerText("[15] minutes have been"));
  // The sender label and the prompt are gone: the lower edge of the work area is whole again.
  std::string edge;
  for (int i = 0; i < 41; ++i) edge += "─";
  EXPECT_EQ(screen.RowSpan(13, 39, 79), edge);
  EXPECT_TRUE(BalanceShows(*door, 10, "85"));
  door->CallerType(" ");
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_EQ(screen.RowSpan(15, 7, 23), "Time Loan Payment");
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);

  const harness::Bytes headers = *harness::ReadFileBytes(fx.DataFile("VXMSGHDR.DAT"));
  ASSERT_EQ(headers.size(), 2u * 129);
  EXPECT_EQ(headers[120], 0);        // not the caller's: still undelivered
  EXPECT_EQ(headers[129 + 120], 1);  // shown once, then marked deleted
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, 274), 85);
}

// With fewer than five minutes left the quick deposit offers no time (not a
// negative amount) and still banks the KB.
TEST(DoorAccounts, QuickDepositWithFewerThanFiveMinutesLeftTakesNoTime) {
  harness::DoorFixture fx(3);
  FastConfig(fx);
  fx.drop.minutesLeft = 3;
  fx.drop.kbLeft = 100;
  fx.WriteFiles();
  WriteAccount(fx);
  auto door = fx.StartDoor();
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("!");
  ASSERT_TRUE(door->WaitForCallerText("(y/N)?"));
  EXPECT_TRUE(door->CallerScreen().Contains("[0 Min]")) << door->CallerScreen().Dump();
  door->CallerType("y");
  EXPECT_EQ(door->WaitForExit().code, 0);

  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, 266), 0);    // time banked
  EXPECT_EQ(I32At(bank, 250), 0);    // time deposited today
  EXPECT_EQ(I32At(bank, 270), 100);  // KB banked
  const harness::Bytes book = *harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"));
  ASSERT_EQ(book.size(), 120u);           // UPD, then the deposit
  EXPECT_EQ(book[60 + 35], 4);
  EXPECT_EQ(I32At(book, 60 + 40), 100);   // KB deposited
  EXPECT_EQ(I32At(book, 60 + 48), 0);     // minutes deposited
  const harness::Bytes drop = *harness::ReadFileBytes(fx.BbsFile("EXITINFO.DAT"));
  EXPECT_LE(U16At(drop, 574), 3);  // no minutes were added to the call
  EXPECT_EQ(I32At(drop, 576), 0);
}

// A new user's visit, through the two pages before the robbing question.
std::unique_ptr<harness::PtyProgram> AtTheRobbingQuestion(harness::DoorFixture& fx) {
  FastConfig(fx);
  fx.WriteFiles();
  auto door = fx.StartDoor();
  EXPECT_TRUE(door->WaitForCallerText("press any key for more"));
  door->CallerType(" ");
  EXPECT_TRUE(door->WaitForCallerText("but they will also be able to try to"));
  door->CallerType(" ");
  EXPECT_TRUE(door->WaitForCallerText("Do you wish to enable User Robbing?"));
  return door;
}

// A new user who answers the robbing question with Enter has robbing disabled:
// the record was appended with it enabled and is saved with the answer.
TEST(DoorAccounts, NewUserAnsweringEnterHasRobbingDisabled) {
  harness::DoorFixture fx(2);
  auto door = AtTheRobbingQuestion(fx);
  const harness::Bytes appended = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(appended.size(), 1313u);
  EXPECT_EQ(appended[200], 1);
  door->CallerType("\r");
  ASSERT_TRUE(AtMenu(*door));
  // Shown for the pause (0 here), then the logo takes its place.
  EXPECT_NE(door->CallerScreen().Received().find("User Robbing has been \x1b[0;34m[\x1b[1;34mDisabled"),
            std::string::npos);
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);

  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 1313u);
  EXPECT_EQ(bank[200], 0);
  EXPECT_TRUE(AccountSealVerifies(bank));
  EXPECT_TRUE(LogHas(fx.BbsFile("VLTRN.LOG"), "Initializing new user"));
}

// The answer is on file as soon as it is given: a kill -9 right after it,
// with no exit save, leaves the account with robbing disabled.
TEST(DoorAccounts, NewUsersRobbingAnswerSurvivesAKill9) {
  harness::DoorFixture fx(2);
  auto door = AtTheRobbingQuestion(fx);
  door->CallerType("n");
  ASSERT_TRUE(AtMenu(*door));
  door->Signal(SIGKILL);
  EXPECT_EQ(door->WaitForExit().signal, SIGKILL);

  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 1313u);
  EXPECT_EQ(bank[200], 0);
  EXPECT_TRUE(AccountSealVerifies(bank));
}

}  // namespace
