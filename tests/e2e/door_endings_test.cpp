// Every end of a visit after the account is loaded writes the drop file and
// then the sealed account: the caller hanging up (on a serial line or by
// closing a telnet connection), a hang-up or termination signal, the time limit.  A drop file gone at exit is error 102, and then the
// account is not written.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "harness/door_fixture.h"
#include "door_e2e_support.h"

namespace {

using namespace door_e2e;

TEST(DoorEndings, AccountAndDropFileWrittenBackAtEveryEnd) {
  struct Case {
    const char* what;
    std::function<void(harness::PtyProgram&)> end;
    harness::CallerLine line = harness::CallerLine::kPty;
  };
  const Case cases[] = {
      {"the caller hangs up", [](harness::PtyProgram& door) { door.HangUp(); }},
      {"the caller's telnet client closes the connection", [](harness::PtyProgram& door) { door.HangUp(); },
       harness::CallerLine::kSocket},
      {"SIGHUP", [](harness::PtyProgram& door) { door.Signal(SIGHUP); }},
      {"SIGTERM", [](harness::PtyProgram& door) { door.Signal(SIGTERM); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::DoorFixture fx(1);
    FastConfig(fx);
    fx.WriteFiles();
    WriteAccount(fx);

    harness::LaunchOptions launch = fx.DoorLaunch();
    launch.caller = c.line;
    auto door = fx.Start(launch);
    ASSERT_TRUE(AtMenu(*door));
    door->CallerType("1");
    ASSERT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
    door->CallerType("10\r");
    ASSERT_TRUE(BalanceShows(*door, 6, "10"));
    ASSERT_TRUE(AtMenu(*door));
    c.end(*door);
    const harness::ExitStatus status = door->WaitForExit();
    EXPECT_TRUE(status.exited) << status.Describe();

    const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
    EXPECT_EQ(I32At(bank, 266), 10);
    EXPECT_EQ(I32At(bank, 250), 10);
    EXPECT_TRUE(AccountSealVerifies(bank));
    const harness::Bytes drop = *harness::ReadFileBytes(fx.BbsFile("EXITINFO.BBS"));
    // Minutes used today: (60 - minutes left) - 0 minutes in the door; 50 minutes
    // are left until the first hundredth of a second has passed, 49 after it.
    const std::int64_t used = I16At(drop, 721);
    EXPECT_TRUE(used == 10 || used == 11) << used;
    EXPECT_FALSE(harness::FileExists(fx.DataFile("VXINUSE.FLG")));
  }
}

TEST(DoorEndings, TimeLimitReachedAtEntry) {
  harness::DoorFixture fx(3);
  FastConfig(fx);
  fx.drop.minutesLeft = 0;
  fx.WriteFiles();
  AgeFile(fx.BbsFile("EXITINFO.DAT"));

  auto door = fx.StartDoor();
  EXPECT_TRUE(door->WaitForCallerText("Time limit exceeded, exiting!"));
  const harness::ExitStatus status = door->WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();

  // The new user's account was appended and is written back sealed.
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 1313u);
  EXPECT_EQ(TextAt(bank, 0), "John Caller");
  EXPECT_TRUE(AccountSealVerifies(bank));
  EXPECT_TRUE(RewrittenSinceAged(fx.BbsFile("EXITINFO.DAT")));
}

// An input/output error on a bank file during the visit (here PASSBOOK.DAT
// cannot be opened, as the entry's UPD entry is posted) ends the door with the
// run-time error report; the drop file and the account are still written back.
TEST(DoorEndings, RunTimeErrorAfterTheAccountIsLoadedStillSavesBoth) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.WriteFiles();
  AccountBytes mine;
  mine.timeBanked = 25;
  WriteAccount(fx, mine);
  // Passes the start-up's look at the files (its directory takes new files),
  // then cannot be created: the passbook entry after the account load fails.
  std::filesystem::create_symlink(fx.DataFile("GONE/PASSBOOK.DAT"), fx.DataFile("PASSBOOK.DAT"));
  AgeFile(fx.DataFile("BANKINFO.DAT"));
  AgeFile(fx.BbsFile("EXITINFO.BBS"));

  auto door = StartHeadless(fx);
  EXPECT_TRUE(door->WaitForStderr("PASSBOOK.DAT"));
  const harness::ExitStatus status = door->WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 2) << status.Describe();

  EXPECT_TRUE(RewrittenSinceAged(fx.BbsFile("EXITINFO.BBS")));
  EXPECT_TRUE(RewrittenSinceAged(fx.DataFile("BANKINFO.DAT")));
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, 266), 25);
  EXPECT_TRUE(AccountSealVerifies(bank));
  EXPECT_FALSE(harness::FileExists(fx.DataFile("VXINUSE.FLG")));
}

TEST(DoorEndings, DropFileGoneAtExitIsError102AndTheAccountIsNotWritten) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.WriteFiles();
  AccountBytes mine;
  mine.timeBanked = 5;
  WriteAccount(fx, mine);

  auto door = StartHeadless(fx);
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("1");
  ASSERT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
  door->CallerType("10\r");
  ASSERT_TRUE(BalanceShows(*door, 6, "15"));
  std::filesystem::remove(fx.BbsFile("EXITINFO.BBS"));
  door->CallerType("qy");
  EXPECT_TRUE(door->WaitForStderr("Error (102): Dropfile ("));
  EXPECT_EQ(door->WaitForExit().code, 0);

  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, 266), 5);
  EXPECT_FALSE(harness::FileExists(fx.BbsFile("EXITINFO.BBS")));
}

}  // namespace

namespace {

using namespace door_e2e;

// A pause stored far too long (another tool wrote it) lasts at most a minute,
// and a caller who hangs up during one, here the lockout's double pause while
// the start-up holds the session checks, ends the visit at once, saved.
TEST(DoorEndings, HangUpDuringALongPauseEndsTheVisitAtOnce) {
  harness::DoorFixture fx(1);
  fx.config.pauseSeconds = 600;
  fx.WriteFiles();
  AccountBytes mine;
  mine.lockoutDays = 2;
  mine.timeBanked = 7;
  WriteAccount(fx, mine);
  AgeFile(fx.DataFile("BANKINFO.DAT"));
  auto door = fx.StartDoor();
  ASSERT_TRUE(door->WaitForCallerText("Loading Vaulteron..."));
  door->HangUp();
  const harness::ExitStatus status = door->WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  EXPECT_TRUE(RewrittenSinceAged(fx.DataFile("BANKINFO.DAT")));
  EXPECT_EQ(I32At(*harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT")), 266), 7);
}

}  // namespace
