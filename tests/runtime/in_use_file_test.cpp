/*
 * Tests the flag file that lets one program at a time into the bank. CheckInUseFile returns 0 when
 * this session gets in, otherwise the node of the holder, or 255 when the file names no usable
 * node. What decides is the lock on the file, not its date or its presence, so the fixture's
 * second lock object plays the other program. The race and the end of a program are tested in
 * child processes, with the flag file on disk as the state they share with the parent.
 */
#include "door/runtime/in_use_file.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <sys/wait.h>

#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/file_lock.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "runtime/runtime_fixture.h"

namespace runtimetest {
namespace {

using ::testing::ExitedWithCode;

class InUseFileTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // The flag file is looked for beside the program, so this moves it into the temporary
    // directory. The status text, node and name set next are the ones the expected file text
    // contains.
    platform::SetProgramPath((program.Path() + "VLTRN").c_str());
    gSession.statusText = "Vaulteron 2.00a [RA]";
    gSession.nodeNumber = 2;
    gSession.userFullName = "Jane Caller";
  }
  std::string FlagPath() const { return program / "VXINUSE.FLG"; }
  // A flag file dated (local time) on the given day of June 1995.
  void WriteFlag(const std::string& text, int day) {
    testsupport::WriteBytes(FlagPath(), Bytes(text));
    std::tm tm{};
    // Years count from 1900 and months from 0, so 95 and 5 mean June 1995. The -1 leaves it to
    // mktime to find out whether summer time applies.
    tm.tm_year = 95, tm.tm_mon = 5, tm.tm_mday = day, tm.tm_hour = 9, tm.tm_isdst = -1;
    const timeval times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
    // Has to come after the write, which would set the modification time to the present.
    utimes(FlagPath().c_str(), times);
  }

  // As another program inside the bank holds it.
  void HoldFlag() { ASSERT_EQ(other.TryTake(FlagPath()), platform::FileLock::Result::kTaken); }

  testsupport::TempDir program;  // the program's own directory (the clock says 22 June 1995)
  platform::FileLock other;
};

// The exact bytes written for the session that SetUp describes, with CR LF line ends. Five lines
// are for people; the sixth and seventh, node and name, are what a refused program reads back.
const char* const kOwnFile =
    "Vaulteron 2.00a [RA] is in use on node 2 by Jane Caller.\r\n"
    "This file has been placed to stop multiple copies of Vaulteron 2.00a [RA]\r\n"
    "from being used at the same time.  If another copy of Vaulteron 2.00a [RA]\r\n"
    "is not currently in use on the specified node, please erase this file\r\n"
    "immediately.  Otherwise, please do not alter or remove it.\r\n"
    "2\r\n"
    "Jane Caller\r\n";

TEST_F(InUseFileTest, NoFileWritesOneForThisSession) {
  EXPECT_EQ(CheckInUseFile("VXINUSE.FLG"), 0);
  EXPECT_TRUE(gSession.inUseFileCreated);
  EXPECT_EQ(gSession.inUseFilePath, FlagPath());
  EXPECT_EQ(testsupport::ReadText(FlagPath()), kOwnFile);
}

TEST_F(InUseFileTest, YesterdaysFileIsOverwritten) {
  // No lock is taken on this file, so its node 5 and its holder must not be reported.
  WriteFlag("old\r\nold\r\nold\r\nold\r\nold\r\n5\r\nSomeone Else\r\n", 21);
  EXPECT_EQ(CheckInUseFile("VXINUSE.FLG"), 0);
  EXPECT_EQ(testsupport::ReadText(FlagPath()), kOwnFile);
  EXPECT_EQ(gSession.inUseHolderName, "");
}

TEST_F(InUseFileTest, TodaysFileRefusesWithItsNodeAndHolder) {
  struct Case {
    const char* text;
    int result;
    const char* holder;
  } cases[] = {
      {"1\r\n2\r\n3\r\n4\r\n5\r\n3\r\nJohn Doe\r\n", 3, "John Doe"},
      {"1\n2\n3\n4\n5\n254\nJohn Doe\n", 254, "John Doe"},
      {"1\r\n2\r\n3\r\n4\r\n5\r\n", 255, ""},  // five lines
      {"1\r\n2\r\n3\r\n4\r\n5\r\n0\r\nX\r\n", 255, "X"},
      {"1\r\n2\r\n3\r\n4\r\n5\r\n-4\r\nX\r\n", 255, "X"},
      {"1\r\n2\r\n3\r\n4\r\n5\r\nthree\r\nX\r\n", 255, "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Lets go of the lock from the previous case before the file is rewritten and taken again.
    other.Release();
    WriteFlag(c.text, 22);
    // Without this lock the check would take the file over and return 0.
    HoldFlag();
    gSession.inUseFileCreated = false;
    EXPECT_EQ(CheckInUseFile("VXINUSE.FLG"), c.result);
    EXPECT_EQ(gSession.inUseHolderName, c.holder);
    EXPECT_FALSE(gSession.inUseFileCreated);
    EXPECT_EQ(testsupport::ReadText(FlagPath()), c.text);  // left alone
  }
}

// A program that died (kill -9, a crash) cannot hold its lock any more: its
// file, dated today or not, is taken over.  One that is held stays in force
// whatever its date, as a visit that runs past midnight still holds the bank.
TEST_F(InUseFileTest, OnlyAHeldFileKeepsTheBankShut) {
  // Dated today but held by nobody, so the check takes it over.
  WriteFlag("1\r\n2\r\n3\r\n4\r\n5\r\n3\r\nJohn Doe\r\n", 22);
  EXPECT_EQ(CheckInUseFile("VXINUSE.FLG"), 0);
  EXPECT_EQ(testsupport::ReadText(FlagPath()), kOwnFile);
  EXPECT_EQ(RemoveInUseFile(), 0);
  EXPECT_FALSE(std::filesystem::exists(FlagPath()));

  // The reverse case: yesterday's date, but the lock is held.
  WriteFlag("1\r\n2\r\n3\r\n4\r\n5\r\n3\r\nJohn Doe\r\n", 21);
  HoldFlag();
  gSession.inUseFileCreated = false;
  EXPECT_EQ(CheckInUseFile("VXINUSE.FLG"), 3);
  EXPECT_FALSE(gSession.inUseFileCreated);
}

// Programs that start at the same moment: in every round exactly one gets in,
// and every other one is told who holds the bank.
TEST_F(InUseFileTest, OfSimultaneousStartsExactlyOneGetsIn) {
  constexpr int kPrograms = 6, kRounds = 25;
  // A race may go right by chance, so the same start is repeated 25 times.
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    // The first pipe starts the children together, the second brings back their reports, and the
    // third keeps them alive until the parent has read every report. Start and release are
    // signalled by closing the write end, which wakes all the readers at once.
    int go[2], results[2], done[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(results), 0);
    ASSERT_EQ(::pipe(done), 0);
    std::vector<pid_t> children;
    for (int node = 1; node <= kPrograms; ++node) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // The child closes its inherited write ends before it reads, since a pipe reports its end
        // only when no process holds the write end open.
        char byte = 0;
        ::close(go[1]);
        ::close(done[1]);
        (void)::read(go[0], &byte, 1);  // all start when the parent closes the pipe
        // After the fork these globals are the child's own copy, so the parent and the other
        // children do not see the change.
        gSession.nodeNumber = node;
        gSession.userFullName = "Caller " + std::to_string(node);
        gSession.inUseFileCreated = false;
        const int result = CheckInUseFile("VXINUSE.FLG");
        // A refused child got the winner's node as its result, so node 4 must come with the name
        // Caller 4.
        const bool holderKnown = result == 0 || gSession.inUseHolderName == "Caller " + std::to_string(result);
        // Two bytes in one write: writes this small to a pipe are not split, so the reports of
        // different children cannot mix.
        const char report[2] = {static_cast<char>(result), static_cast<char>(holderKnown ? 1 : 0)};
        (void)::write(results[1], report, 2);
        (void)::read(done[0], &byte, 1);  // the one inside stays until all have looked
        if (result == 0) RemoveInUseFile();
        // Leaves at once, without the exit handlers and test clean-up that belong to the parent.
        std::_Exit(0);
      }
      children.push_back(pid);
    }
    ::close(go[0]);
    ::close(results[1]);
    ::close(done[0]);
    ::close(go[1]);
    int inside = 0, winner = -1;
    std::vector<int> refusedWith;
    for (int i = 0; i < kPrograms; ++i) {
      char report[2] = {0, 0};
      ASSERT_EQ(::read(results[0], report, 2), 2);
      if (report[0] == 0) ++inside;
      else refusedWith.push_back(report[0]);
      EXPECT_EQ(report[1], 1) << "refused without the holder's name, node " << int(report[0]);
    }
    ::close(done[1]);
    ::close(results[0]);
    // The winner removes its file after the last pipe is closed, so the parent must wait for the
    // children before it checks that the file is gone.
    for (const pid_t pid : children) ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(inside, 1);
    for (const int node : refusedWith) {
      if (winner < 0) winner = node;
      EXPECT_EQ(node, winner);  // all name the same holder
    }
    EXPECT_FALSE(std::filesystem::exists(FlagPath()));
  }
}

TEST_F(InUseFileTest, StartedFromAnotherDirectoryTheProgramsOwnIsUsed) {
  testsupport::TempDir elsewhere;
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.Path());
  EXPECT_EQ(CheckInUseFile("VXINUSE.FLG"), 0);
  // Goes back before the checks, so that a failure does not leave later tests in a directory that
  // is about to go out of scope.
  std::filesystem::current_path(before);
  EXPECT_TRUE(std::filesystem::exists(FlagPath()));
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "VXINUSE.FLG"));
}

TEST_F(InUseFileTest, TheFileOfThisSessionIsRemovedAtTheEnd) {
  DropFile drop;
  drop.lines[3] = "COM0";
  // The block runs in a child process and must end with code 0; code 3 tells a wrong answer of the
  // check apart. The file is on disk, so the parent can see whether ending the program removed it.
  EXPECT_EXIT(
      {
        Start(drop);
        if (CheckInUseFile("VXINUSE.FLG") != 0) std::_Exit(3);
        platform::EndProgram(0);
      },
      ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists(FlagPath()));
  // Another node's file stays.
  WriteFlag("1\r\n2\r\n3\r\n4\r\n5\r\n3\r\nJohn Doe\r\n", 22);
  HoldFlag();
  // The parent keeps the lock while the child runs, so the child is refused, and its end must not
  // remove a file it did not create.
  EXPECT_EXIT(
      {
        Start(drop);
        if (CheckInUseFile("VXINUSE.FLG") != 3) std::_Exit(3);
        platform::EndProgram(0);
      },
      ExitedWithCode(0), "");
  EXPECT_TRUE(std::filesystem::exists(FlagPath()));
}

}  // namespace
}  // namespace runtimetest
