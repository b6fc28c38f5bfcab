// Accounts bound to the host's own user, on a Synchronet-style directory
// (DOOR32.SYS names the user's record number on line 5): a newcomer who
// registered a departed user's name is refused that user's account, which
// the SysOp may rebind; an account from before binding is bound at its
// owner's visit; what the night left owed to the BBS side is taken once,
// through MODUSER.DAT.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "door_e2e_support.h"
#include "door_services_support.h"
#include "harness/door_fixture.h"
#include "support/user_tab.h"

namespace {

using namespace door_e2e;

constexpr std::size_t kHostUserAt = 290;
constexpr std::size_t kBbsTimeOwedAt = 294;
constexpr std::size_t kBbsKbOwedAt = 298;

class DoorHostUser : public ::testing::Test {
 protected:
  void SetUp() override {
    FastConfig(fx);
    harness::WriteConfig(fx.DoorDir(), fx.config);
  }
  void Door32ForUser(int number) {
    harness::WriteTextLines(fx.BbsFile("DOOR32.SYS"),
                            {"0", "-1", "115200", "Synchronet BBS for Linux  Version 3.22a", std::to_string(number),
                             "John Caller", "John Caller", "50", "120", "1", "1"},
                            harness::LineEnd::kLf);
  }
  std::unique_ptr<harness::PtyProgram> Visit() {
    return fx.StartDoor({"-DROPFILE=" + fx.BbsFile("DOOR32.SYS"), "-ALIAS=John Caller", "-CREDITS=1048576",
                         "-TIMEBANK=40"});
  }
  void QuitFromMenu(harness::PtyProgram& door) {
    ASSERT_TRUE(AtMenu(door));
    door.CallerType("qy");
    const harness::ExitStatus status = door.WaitForExit();
    ASSERT_TRUE(status.exited) << status.Describe();
    EXPECT_EQ(status.code, 0);
  }
  std::string ModUser() { return harness::ReadFileText(fx.BbsFile("MODUSER.DAT")).value_or("(none)"); }
  harness::DoorFixture fx{4};
};

TEST_F(DoorHostUser, ANewcomerWithAnEarlierUsersNameIsRefusedUntilTheAccountIsRebound) {
  AccountBytes old;
  old.timeBanked = 300;
  const harness::Bytes bound = WithField(old.Make(), kHostUserAt, 2);
  WriteBankFile(fx, bound);
  Door32ForUser(9);

  auto door = Visit();
  ASSERT_TRUE(door->WaitForCallerText("belongs to an")) << door->CallerScreen().Dump();
  EXPECT_TRUE(door->CallerScreen().Contains("earlier user of this BBS.  The SysOp has been told."));
  const harness::ExitStatus status = door->WaitForExit();
  ASSERT_TRUE(status.exited) << status.Describe();
  EXPECT_EQ(status.code, 0);
  EXPECT_TRUE(LogHas(fx.BbsFile("VLTRN.LOG"), "Account of John Caller belongs to BBS user #2, refused to BBS user #9"));
  EXPECT_EQ(FileBytes(fx.DataFile("BANKINFO.DAT")), bound);  // nothing changed
  EXPECT_EQ(ModUser(), "(none)");                             // nothing goes back to the BBS

  // The SysOp rebinds it (VXDFM's Host User field): the newcomer may enter.
  WriteBankFile(fx, WithField(bound, kHostUserAt, 9));
  door = Visit();
  QuitFromMenu(*door);
  const harness::Bytes bank = FileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, kHostUserAt), 9);
  EXPECT_EQ(I32At(bank, 266), 300);
  EXPECT_TRUE(AccountSealVerifies(bank));
}

TEST_F(DoorHostUser, AnAccountFromBeforeBindingIsBoundAtItsOwnersVisitAndANewOneAtItsOpening) {
  WriteAccount(fx, AccountBytes{});
  Door32ForUser(2);
  auto door = Visit();
  ASSERT_TRUE(AtMenu(*door));
  // Stored at once, not only at the exit.
  EXPECT_EQ(I32At(FileBytes(fx.DataFile("BANKINFO.DAT")), kHostUserAt), 2);
  QuitFromMenu(*door);
  EXPECT_TRUE(AccountSealVerifies(FileBytes(fx.DataFile("BANKINFO.DAT"))));

  // A caller with no account gets one bound to its user number.
  std::filesystem::remove(fx.DataFile("BANKINFO.DAT"));
  Door32ForUser(5);
  door = Visit();
  ASSERT_TRUE(door->WaitForCallerText("press any key for more"));
  EXPECT_EQ(I32At(FileBytes(fx.DataFile("BANKINFO.DAT")), kHostUserAt), 5);
  door->Signal(SIGKILL);
  door->WaitForExit();
}

TEST_F(DoorHostUser, WhatTheNightLeftOwedIsTakenOnceThroughModUser) {
  AccountBytes john;
  harness::Bytes record = WithField(john.Make(), kHostUserAt, 2);
  record = WithField(record, kBbsTimeOwedAt, 30);
  record = WithField(record, kBbsKbOwedAt, 500);
  WriteBankFile(fx, record);
  Door32ForUser(2);

  auto door = Visit();
  ASSERT_TRUE(door->WaitForCallerText("Nightly Charges")) << door->CallerScreen().Dump();
  EXPECT_TRUE(door->CallerScreen().Contains("[500] KB and [30] minutes")) << door->CallerScreen().Dump();
  door->CallerType(" ");
  QuitFromMenu(*door);
  EXPECT_EQ(ModUser(), "-512000\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n-30\r\n");
  harness::Bytes bank = FileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, kBbsTimeOwedAt), 0);
  EXPECT_EQ(I32At(bank, kBbsKbOwedAt), 0);
  EXPECT_TRUE(AccountSealVerifies(bank));

  // The next visit carries nothing of it.
  std::filesystem::remove(fx.BbsFile("MODUSER.DAT"));
  door = Visit();
  QuitFromMenu(*door);
  EXPECT_FALSE(door->CallerScreen().Contains("Nightly Charges"));
  EXPECT_EQ(ModUser(), "0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n0\r\n");

  // A minute bank of 10 pays 10 of 30 owed minutes; 20 wait for a later visit.
  WriteBankFile(fx, WithField(WithField(record, kBbsKbOwedAt, 0), kBbsTimeOwedAt, 30));
  door = fx.StartDoor({"-DROPFILE=" + fx.BbsFile("DOOR32.SYS"), "-ALIAS=John Caller", "-CREDITS=1048576",
                       "-TIMEBANK=10"});
  ASSERT_TRUE(door->WaitForCallerText("[10] minutes")) << door->CallerScreen().Dump();
  door->CallerType(" ");
  QuitFromMenu(*door);
  EXPECT_EQ(I32At(FileBytes(fx.DataFile("BANKINFO.DAT")), kBbsTimeOwedAt), 20);
  EXPECT_EQ(ModUser(), "0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n-10\r\n");
}

// The whole way: a night fines the caller on a Synchronet-style bank (its
// user.tab beside the node directory), the next visit carries the fine in
// MODUSER.DAT once, and the visit after it nothing.
TEST_F(DoorHostUser, ANightsFineReachesModUserAtTheNextVisitOnce) {
  std::filesystem::create_directories(fx.BbsDir() + "../data/user");
  harness::WriteFileBytes(fx.BbsDir() + "../data/user/user.tab", testsupport::UserTabRecordOf("John Caller", "0"));
  harness::Bytes record = WithField(AccountBytes{}.Make(), kHostUserAt, 1);
  record[208] = 1;              // bbsTimeFineDays of the penalty (201 + 7)
  Put32(record, 201 + 21, 25);  // bbsTimeFine
  WriteBankFile(fx, WithField(record, kHostUserAt, 1));
  Door32ForUser(1);

  harness::LaunchOptions night = fx.DoorLaunch({"-MAINT"});
  night.console = harness::Console::kHeadless;
  night.caller = harness::CallerLine::kNone;
  harness::PtyProgram run(night);
  const harness::ExitStatus ran = run.WaitForExit();
  ASSERT_TRUE(ran.exited && ran.code == 0) << ran.Describe() << run.Stdout() << run.Stderr();
  EXPECT_EQ(I32At(FileBytes(fx.DataFile("BANKINFO.DAT")), kBbsTimeOwedAt), 25);

  auto door = Visit();
  ASSERT_TRUE(door->WaitForCallerText("[25] minutes")) << door->CallerScreen().Dump();
  door->CallerType(" ");
  QuitFromMenu(*door);
  EXPECT_EQ(ModUser(), "0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n-25\r\n");
  std::filesystem::remove(fx.BbsFile("MODUSER.DAT"));
  door = Visit();
  QuitFromMenu(*door);
  EXPECT_EQ(ModUser(), "0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n0\r\n");
}

}  // namespace
