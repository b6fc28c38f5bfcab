/*
 * Checks the lines WriteLog appends in each log style, and which file it writes to when the path
 * is in DOS form, cannot be opened or has no file yet. The style, the node number and the log path
 * are global state, so a test sets the style before it writes, and the fixture sets the path and
 * node for every test. The installed clock makes the time stamps predictable. WriteOne starts from
 * a deleted log to get a single line, while the other tests call WriteLog directly to see what
 * happens to the file.
 */
#include "door/bank/activity_log.h"

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/installed_clock.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>

#include "door/bank/config.h"
#include "door/runtime/door_session.h"

namespace {

using namespace testsupport;

class ActivityLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set for every test because one of them leaves the global node number at 123.
    gSession.nodeNumber = 1;
    SetLogPath(dir.File("RA.LOG"));
  }
  void TearDown() override { SetLogPath(""); }

  std::string WriteOne(int style, const std::string& text) {
    std::filesystem::remove(dir.File("RA.LOG"));
    gConfig.logStyle = static_cast<std::uint8_t>(style);
    WriteLog(text);
    return ReadText(dir.File("RA.LOG"));
  }

  TempDir dir;
  InstalledClock clock{At(1995, 12, 21, 16, 4, 33)};
};

TEST_F(ActivityLogTest, TheFourStyles) {
  const std::pair<int, std::string> cases[] = {
      {1, "21-Dec-95 16:04  Returning user to BBS\r\n"},
      {2, "> 21-Dec 16:04:33 VX01 Returning user to BBS\r\n"},
      {3, "> 16:04:33  Returning user to BBS\r\n"},
      {4, "# 16:04:33  Returning user to BBS\r\n"},
  };
  for (const auto& [style, expected] : cases) EXPECT_EQ(WriteOne(style, "Returning user to BBS"), expected) << style;
}

TEST_F(ActivityLogTest, TwoDigitFieldsAcrossTheCentury) {
  clock.Set(At(2000, 1, 5, 7, 8, 9));
  EXPECT_EQ(WriteOne(1, "x"), "05-Jan-00 07:08  x\r\n");
  // Node numbers are padded to two digits but not cut to them: 1 gives VX01 and 123 gives VX123.
  gSession.nodeNumber = 12;
  EXPECT_EQ(WriteOne(2, "x"), "> 05-Jan 07:08:09 VX12 x\r\n");
  gSession.nodeNumber = 123;
  EXPECT_EQ(WriteOne(2, "x"), "> 05-Jan 07:08:09 VX123 x\r\n");
}

TEST_F(ActivityLogTest, LinesAreAppended) {
  gConfig.logStyle = 4;
  WriteLog("one");
  WriteLog("two");
  EXPECT_EQ(ReadText(dir.File("RA.LOG")), "# 16:04:33  one\r\n# 16:04:33  two\r\n");
}

TEST_F(ActivityLogTest, StyleZeroTouchesNothingAndUnknownStyleOnlyCreates) {
  // Style 0 has to come first, since style 5 creates the file whose absence is checked here.
  gConfig.logStyle = 0;
  WriteLog("x");
  EXPECT_FALSE(std::filesystem::exists(dir.File("RA.LOG")));
  gConfig.logStyle = 5;
  WriteLog("x");
  ASSERT_TRUE(std::filesystem::exists(dir.File("RA.LOG")));
  EXPECT_EQ(std::filesystem::file_size(dir.File("RA.LOG")), 0u);
}

TEST_F(ActivityLogTest, DosPathFindsTheExistingLogWhateverItsCase) {
  std::filesystem::create_directory(dir.File("logs"));
  WriteBytes(dir.File("logs/ra.log"), {'o', 'l', 'd', '\r', '\n'});
  std::string dosPath = dir.File("logs\\RA.LOG");
  SetLogPath(dosPath);
  gConfig.logStyle = 3;
  WriteLog("new");
  EXPECT_EQ(ReadText(dir.File("logs/ra.log")), "old\r\n> 16:04:33  new\r\n");
  // A second file differing only in case would split the log. This check needs a file system that
  // tells the two names apart.
  EXPECT_FALSE(std::filesystem::exists(dir.File("logs/RA.LOG")));
}

TEST_F(ActivityLogTest, UnopenableLogIsSkippedSilently) {
  SetLogPath(dir.File("missing/dir/RA.LOG"));
  gConfig.logStyle = 2;
  WriteLog("x");
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

}  // namespace
