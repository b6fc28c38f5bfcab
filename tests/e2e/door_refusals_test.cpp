// Every way the door refuses a caller before the account is touched: each with
// its own message, exit code 0, and nothing written to the bank's files or the
// drop file.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "harness/door_fixture.h"
#include "door_e2e_support.h"

namespace {

using namespace door_e2e;

// Runs the door program against a set of files with one thing wrong and checks what the caller,
// the local console and the log are told. Two tables drive the first two tests: a case damages a
// freshly written fixture, the files are read into memory, the door is started, its messages and
// its exit are awaited, and the files are read again and compared. That order matters, because the
// first reading has to include the damage and the second must wait until the process has ended.
// The last two tests use no table: one starts a second door beside a running one, the other checks
// a caller who is let in.
struct Refusal {
  const char* what;
  std::function<void(harness::DoorFixture&)> arrange;        // after WriteFiles
  std::function<void(harness::LaunchOptions&)> launch;      // changes to the command line
  // In these three texts "" means the place is not checked; it does not assert that nothing
  // appeared there.
  const char* localText;   // on the local screen (standard error of a headless console), or ""
  const char* callerText;  // on the caller's screen, or ""
  const char* logText;     // in the activity log, or ""
};

// No case in the first table creates PASSBOOK.DAT or VLTRN.DAT, so finding either one means the
// door wrote it. An empty dropBefore stands for a case with no drop file to compare, and the drop
// check is then skipped.
void ExpectNothingWritten(harness::DoorFixture& fx, const harness::Bytes& dropBefore) {
  EXPECT_FALSE(harness::FileExists(fx.DataFile("PASSBOOK.DAT")));
  EXPECT_FALSE(harness::FileExists(fx.DataFile("VLTRN.DAT")));
  const auto drop = harness::ReadFileBytes(fx.BbsFile(harness::DropFileName(fx.family)));
  if (!dropBefore.empty()) {
    // Fatal, because the next line dereferences the optional; it leaves only this helper, and the
    // calling test goes on.
    ASSERT_TRUE(drop.has_value());
    EXPECT_EQ(*drop, dropBefore);
  }
}

TEST(DoorRefusals, EachWithItsMessageAndNothingWritten) {
  const Refusal cases[] = {
      {"no -P switch",
       nullptr,
       [](harness::LaunchOptions& o) { o.args.clear(); },
       "Error (200): Path to BBS must be ", "", ""},
      {"missing drop file",
       [](harness::DoorFixture& fx) { std::filesystem::remove(fx.BbsFile("EXITINFO.BBS")); },
       nullptr, "EXITINFO.BBS) not found", "", ""},
      {"missing VLTRN.CFG",
       [](harness::DoorFixture& fx) { std::filesystem::remove(fx.DataFile("VLTRN.CFG")); },
       nullptr, "VLTRN.CFG not found, please run VXSETUP", "", ""},
      {"missing module directory",
       [](harness::DoorFixture& fx) { std::filesystem::remove(fx.DataFile("MODULES")); },
       nullptr, "not found!", "", ""},
      {"caller without ANSI",
       CallerWithoutAnsi,
       nullptr, "", "Sorry, Vaulteron requires ANSI capabilities to run",
       "ANSI emulation not detected, returning user to BBS"},
      {"damaged BANKINFO.DAT (two records and 100 stray bytes)",
       [](harness::DoorFixture& fx) {
         AccountBytes other;
         other.name = "Someone Else";
         // Two whole records of 1,313 bytes and 100 more make 2,726 bytes, which is not a multiple
         // of the record size.
         WriteBankFile(fx, Concat({other.Make(), AccountBytes{}.Make(), harness::Bytes(100, 7)}));
       },
       nullptr, "Cannot startup Vaulteron", "", "Error in Vaulteron userfile -- Cannot load Vaulteron"},
      {"drop file the BBS left zero-filled (no caller name)",
       [](harness::DoorFixture& fx) {
         // The file keeps the full length for family 1, so the refusal has to come from the blank
         // name and not from a short file.
         harness::WriteFileBytes(fx.BbsFile("EXITINFO.BBS"), harness::Bytes(harness::DropFileSize(1), 0));
       },
       nullptr, "EXITINFO.BBS) holds no caller name", "", ""},
      {"bbsType outside 1..3",
       [](harness::DoorFixture& fx) {
         fx.config.bbsType = 7;
         // WriteFiles has already run, so changing fx.config alone would leave the old value on
         // disk.
         harness::WriteConfig(fx.DoorDir(), fx.config);
       },
       nullptr, "bbsType 7 in ", "", ""},
      {"bank in use on another node",
       [](harness::DoorFixture& fx) {
         // The node number and the name in these lines are the ones the refusal must repeat to the
         // caller.
         OtherNodeInside(fx.DataFile("VXINUSE.FLG"),
                                 {"Vaulteron 2.00a [RemoteAccess] is in use on node 3 by Jane Other.", "", "", "",
                                  "", "3", "Jane Other"});
       },
       nullptr, "", "Sorry, Vaulteron is already being used by Jane Other on node 3,", ""},
      {"a nightly run stopped part-way (its journal is there)",
       [](harness::DoorFixture& fx) { harness::WriteFileBytes(fx.DataFile("VLTRN.JNL"), harness::Bytes(52, 0)); },
       nullptr, "VLTRN.JNL: the nightly maintenance stopped part-way; run VLTRN -MAINT to finish it",
       "Sorry, Vaulteron is closed until its nightly maintenance has finished.",
       "Nightly maintenance unfinished, returning user to BBS"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for every case keeps one case's damage out of the next.
    harness::DoorFixture fx(1);
    FastConfig(fx);
    fx.WriteFiles();
    if (c.arrange) c.arrange(fx);
    // Read after arrange and before the start, so a file that was damaged on purpose is compared
    // with its damaged bytes.
    const auto dropBytes = harness::ReadFileBytes(fx.BbsFile("EXITINFO.BBS"));
    const auto bankBefore = harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
    const auto flagBefore = harness::ReadFileBytes(fx.DataFile("VXINUSE.FLG"));

    harness::LaunchOptions options = fx.DoorLaunch();
    options.console = harness::Console::kHeadless;
    if (c.launch) c.launch(options);
    auto door = fx.Start(options);
    // Tests the first character, so "" skips the wait. The text fields must not be nullptr, unlike
    // the two function fields, which are tested before they are called.
    if (*c.callerText) {
      EXPECT_TRUE(door->WaitForCallerText(c.callerText));
    }
    if (*c.localText) {
      EXPECT_TRUE(door->WaitForStderr(c.localText));
    }
    const harness::ExitStatus status = door->WaitForExit();
    // Checked apart from the code, so that a door ended by a signal does not pass as a normal
    // return.
    EXPECT_TRUE(status.exited) << status.Describe();
    EXPECT_EQ(status.code, 0);

    // A missing drop file becomes empty bytes, the value for which the helper skips its
    // comparison.
    ExpectNothingWritten(fx, dropBytes.value_or(harness::Bytes{}));
    EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT")), bankBefore);
    // Another node's flag must outlast the refusal. Where there was no flag, absent before and
    // absent after compare equal, so a flag left behind by the door fails here too.
    EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("VXINUSE.FLG")), flagBefore);
    if (*c.logText) {
      EXPECT_TRUE(LogHas(fx.BbsFile("VLTRN.LOG"), c.logText));
    }
  }
}

// A file the visit would change but cannot write stops the start, named with
// the reason, before anything is touched: the caller's deposit never leaves a
// BBS allowance that the bank then fails to record.
TEST(DoorRefusals, FileTheVisitCannotWriteRefusesNamingItAndChangesNothing) {
  struct Case {
    const char* what;
    std::function<std::string(harness::DoorFixture&)> arrange;  // makes something unwritable, says what
    // This can differ from the path arrange returns: when a directory is made unwritable, the
    // message still has to name a file.
    const char* named;                                            // the file the message names
  };
  const Case cases[] = {
      {"read-only BANKINFO.DAT",
       [](harness::DoorFixture& fx) {
         WriteAccount(fx);
         return fx.DataFile("BANKINFO.DAT");
       },
       "BANKINFO.DAT"},
      {"read-only PASSBOOK.DAT",
       [](harness::DoorFixture& fx) {
         WriteAccount(fx);
         // The bank starts without a passbook, so an empty one is made to have something to
         // write-protect.
         harness::WriteFileBytes(fx.DataFile("PASSBOOK.DAT"), {});
         return fx.DataFile("PASSBOOK.DAT");
       },
       "PASSBOOK.DAT"},
      {"door directory that takes no new files",
       [](harness::DoorFixture& fx) {
         WriteAccount(fx);
         // With BANKINFO.DAT and PASSBOOK.DAT already in place, the refusal must concern a file
         // still to be created, here VLTRN.DAT.
         harness::WriteFileBytes(fx.DataFile("PASSBOOK.DAT"), {});
         return fx.DoorDir();
       },
       "VLTRN.DAT"},
      {"BBS directory that takes no new files (the drop file is replaced through one)",
       [](harness::DoorFixture& fx) { return fx.BbsDir(); }, "EXITINFO.BBS"},
      {"read-only log", [](harness::DoorFixture& fx) {
         harness::WriteFileBytes(fx.BbsFile("VLTRN.LOG"), {});
         return fx.BbsFile("VLTRN.LOG");
       },
       "VLTRN.LOG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::DoorFixture fx(1);
    FastConfig(fx);
    fx.WriteFiles();
    const std::string target = c.arrange(fx);
    const auto drop = harness::ReadFileBytes(fx.BbsFile("EXITINFO.BBS"));
    const auto bank = harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
    const auto book = harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"));
    if (!MakeUnwritable(target)) {
      // Permissions are restored first because GTEST_SKIP returns from the whole test, so the
      // remaining cases do not run either.
      MakeWritableAgain();
      GTEST_SKIP() << "cannot make " << target << " unwritable here";
    }
    harness::LaunchOptions options = fx.DoorLaunch();
    options.console = harness::Console::kHeadless;
    auto door = fx.Start(options);
    // The reason between the parentheses is left open; the two waits match the fixed text on
    // either side of it.
    EXPECT_TRUE(door->WaitForStderr(std::string(c.named) + " cannot be written ("));
    EXPECT_TRUE(door->WaitForStderr("): the visit could not be saved, so it does not start"));
    const harness::ExitStatus status = door->WaitForExit();
    // The checks since the start are non-fatal, so a failed one cannot return before this restore.
    MakeWritableAgain();
    EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
    EXPECT_EQ(harness::ReadFileBytes(fx.BbsFile("EXITINFO.BBS")), drop);
    EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT")), bank);
    EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT")), book);
    EXPECT_FALSE(harness::FileExists(fx.DataFile("VLTRN.DAT")));
    // A flag left by a refused visit would turn later callers away as if someone were inside.
    EXPECT_FALSE(harness::FileExists(fx.DataFile("VXINUSE.FLG")));
    // The refusal must be the door's own message, not a failed write that surfaces as a run-time
    // error.
    EXPECT_EQ(door->Stderr().find("Run-time error"), std::string::npos) << door->Stderr();
  }
}

// A second node that comes in while a caller is inside is sent back and
// changes nothing; the first caller goes on.
TEST(DoorRefusals, SecondNodeWhileTheBankIsInUse) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.WriteFiles();
  // The second door runs with -N2, so a DORINFO file is written for node 2, with the same caller
  // data.
  harness::WriteDorinfo(fx.BbsDir(), fx.dorinfo, 2);
  auto first = fx.StartDoor();
  // The first door now waits for a key, so a change to the files during the second call can be put
  // down to the second door.
  ASSERT_TRUE(first->WaitForCallerText("press any key for more"));

  const auto bank = harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  const auto book = harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"));
  const auto state = harness::ReadFileBytes(fx.DataFile("VLTRN.DAT"));
  const auto drop = harness::ReadFileBytes(fx.BbsFile("EXITINFO.BBS"));
  const auto flag = harness::ReadFileBytes(fx.DataFile("VXINUSE.FLG"));
  // Without this, a flag missing both before and after would satisfy the comparison below.
  ASSERT_TRUE(flag.has_value());

  auto second = fx.StartDoor({"-N2"});
  EXPECT_TRUE(second->WaitForCallerText("Sorry, Vaulteron is already being used by John Caller on node 1,"));
  EXPECT_TRUE(second->WaitForCallerText("again in a few minutes."));
  const harness::ExitStatus status = second->WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT")), bank);
  EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT")), book);
  EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("VLTRN.DAT")), state);
  EXPECT_EQ(harness::ReadFileBytes(fx.BbsFile("EXITINFO.BBS")), drop);
  EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("VXINUSE.FLG")), flag);

  first->CallerType("  n");
  ASSERT_TRUE(AtMenu(*first));
  first->CallerType("qy");
  EXPECT_EQ(first->WaitForExit().code, 0);
  // The flag goes when its owner leaves; the refused second node had to leave it alone.
  EXPECT_FALSE(harness::FileExists(fx.DataFile("VXINUSE.FLG")));
}

}  // namespace

namespace {

// With ANSI correction a drop file that says "no ANSI" still gets the whole
// coloured page, cleared with ESC[2J rather than a form feed.
TEST(DoorRefusals, AnsiCorrectionLetsACallerWithoutTheAnsiFlagIn) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  // Both fields are set before WriteFiles, which puts them on disk.
  fx.dorinfo.line6 = "0";
  fx.dorinfo.graphics = "0";
  fx.WriteFiles();
  // With an account on file the menu comes up without a key typed; the test above has none and
  // must type its way there.
  door_e2e::WriteAccount(fx);
  auto door = fx.StartDoor();
  ASSERT_TRUE(door_e2e::AtMenu(*door));
  const auto& screen = door->CallerScreen();
  EXPECT_EQ(screen.CellAt(2, 1).background, 1) << screen.Dump();  // the title line on ColourCycle(B)
  EXPECT_EQ(screen.CellAt(3, 6).foreground, 9);                   // a balance label in colour P
  // The screen cells cannot tell how the page was cleared, so the raw bytes received are searched.
  EXPECT_NE(screen.Received().find("\x1b[2J"), std::string::npos);
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);
}

}  // namespace
