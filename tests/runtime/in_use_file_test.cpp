#include "door/runtime/in_use_file.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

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
    tm.tm_year = 95, tm.tm_mon = 5, tm.tm_mday = day, tm.tm_hour = 9, tm.tm_isdst = -1;
    const timeval times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
    utimes(FlagPath().c_str(), times);
  }

  testsupport::TempDir program;  // the program's own directory (the clock says 22 June 1995)
};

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
    WriteFlag(c.text, 22);
    gSession.inUseFileCreated = false;
    EXPECT_EQ(CheckInUseFile("VXINUSE.FLG"), c.result);
    EXPECT_EQ(gSession.inUseHolderName, c.holder);
    EXPECT_FALSE(gSession.inUseFileCreated);
    EXPECT_EQ(testsupport::ReadText(FlagPath()), c.text);  // left alone
  }
}

TEST_F(InUseFileTest, StartedFromAnotherDirectoryTheProgramsOwnIsUsed) {
  testsupport::TempDir elsewhere;
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.Path());
  EXPECT_EQ(CheckInUseFile("VXINUSE.FLG"), 0);
  std::filesystem::current_path(before);
  EXPECT_TRUE(std::filesystem::exists(FlagPath()));
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "VXINUSE.FLG"));
}

TEST_F(InUseFileTest, TheFileOfThisSessionIsRemovedAtTheEnd) {
  DropFile drop;
  drop.lines[3] = "COM0";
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
