// The launch sequence of a module on fakes (clock, console, process launcher):
// the module's run time is not charged, a changed record index takes another
// account or is ignored when it is not in BANKINFO.DAT, a module that cannot
// start leaves VXINFO.DAT, and a damaged VXINFO.DAT ends the door.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/record_layout.h"
#include "door/bank/activity_log.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bank/config.h"
#include "door/bbs/bbs_caller.h"
#include "door/correspondence/external_modules.h"
#include "door/runtime/door_session.h"
#include "door/runtime/session.h"
#include "door/runtime/session_time.h"
#include "platform/caller_line.h"
#include "platform/fake_caller_line.h"
#include "platform/fake_clock.h"
#include "platform/fake_console.h"
#include "platform/process_launcher.h"
#include "platform/program_end.h"
#include "platform/record_file.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace {

// Outlives the session's line.
platform::FakeLineState fakeLine;

class ScriptedLauncher final : public platform::ProcessLauncher {
 public:
  platform::ChildOutcome Run(const platform::ChildRequest& request) override {
    requests.push_back(request);
    if (!module) return {};  // could not start
    module();
    return {platform::ChildOutcome::Kind::kExited, 1, 0, 0};  // its exit code does not matter
  }
  std::function<void()> module;
  std::vector<platform::ChildRequest> requests;
};

class RunModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = std::filesystem::current_path();
    platform::SetClock(&clock);
    platform::SetConsole(std::make_unique<platform::FakeConsole>());
    platform::SetProcessLauncher(&launcher);
    SetConfigDefaults(gConfig);
    gConfig.modulesPath = harness::MakeDirectory(dir / "MODULES");
    gCall = CallState{};
    gCall.dataDirectory = dir.Path();
    gCall.recordIndex = 0;
    gCall.pauseMs = 0;
    SetLogPath(dir / "VLTRN.LOG");
    gSession = DoorSession{};
    gSession.initialised = true;
    gSession.userFullName = "John Caller";
    gSession.sessionStart = SecondsSinceMidnight();
    gSession.lastCheckTime = gSession.sessionStart;
    gSession.timeLimit = 3600;
    gCaller = BbsCaller{};
    gCaller.kbLeft = 1000;

    platform::RecordFile file;
    file.Create(dir / "BANKINFO.DAT", BankAccount::kSize);
    BankAccount mine;
    mine.userName = "John Caller";
    mine.timeBanked = 120;
    BankAccount other;
    other.userName = "Other User";
    other.timeBanked = 5;
    file.Append(EncodeRecord(mine));
    file.Append(EncodeRecord(other));
    file.Close();
    gAccount = mine;
  }
  void TearDown() override {
    platform::SetCallerLineFactory({});
    CloseBankFile();
    std::filesystem::current_path(before_);
    platform::SetProcessLauncher(nullptr);
    platform::SetClock(nullptr);
    // Later tests of the program read the SysOp's lines on standard error.
    platform::SetConsole(platform::MakeHeadlessConsole());
  }

  std::string Info() const { return gConfig.modulesPath + "VXINFO.DAT"; }

  // A call on COM1 (a fake line), started from a DORINFO1.DEF.
  void StartRemoteCall() {
    fakeLine = platform::FakeLineState{};
    platform::SetCallerLineFactory(
        [](int) -> std::unique_ptr<platform::CallerLine> { return std::make_unique<platform::FakeCallerLine>(fakeLine); });
    harness::WriteFileText(dir / "DORINFO1.DEF",
                           "BBS\r\nJANE\r\nSYSOP\r\nCOM1\r\n19200 BAUD,N,8,1\r\n0\r\nJOHN\r\nCALLER\r\nTOWN\r\n1\r\n"
                           "100\r\n60\r\n");
    InitLinkhaven(dir.Path());
    fakeLine.baud = 0;
  }
  // A module that runs `minutes` and sets line `line` (1-based) of VXINFO.DAT to `text`.
  void ModuleSets(int line, std::string text, double minutes = 0) {
    launcher.module = [this, line, text, minutes] {
      clock.Advance(minutes * 60);
      if (line == 0) return;
      auto lines = *platform::ReadTextLines("VXINFO.DAT");
      lines.at(static_cast<std::size_t>(line - 1)) = text;
      std::string out;
      for (const auto& l : lines) out += l + "\n";  // LF ends are read back too
      harness::WriteFileText("VXINFO.DAT", out);
    };
  }

  platform::FakeClock clock;
  ScriptedLauncher launcher;
  testsupport::TempDir dir;
  std::filesystem::path before_;
  const ModuleEntry module{"Test", "test.sh", false};
};

TEST_F(RunModuleTest, TheModulesRunTimeIsNotCharged) {
  ModuleSets(0, "", 25);
  RunModule(module);
  EXPECT_NEAR(SecondsLeft(), 3600, 1);
  EXPECT_EQ(gCaller.minutesLeft, 60);
  EXPECT_FALSE(harness::FileExists(Info()));
  EXPECT_EQ(gAccount.timeBanked, 120);
  // Where the module ran and what it was told about the line (a local call: nothing).
  ASSERT_EQ(launcher.requests.size(), 1u);
  EXPECT_EQ(launcher.requests[0].program, "TEST.SH");  // not there: the name as a new file would get it
  ASSERT_EQ(launcher.requests[0].environment.size(), 1u);
  EXPECT_EQ(launcher.requests[0].environment[0].first, "VLTRN_PORT");
  EXPECT_FALSE(launcher.requests[0].environment[0].second.has_value());
  EXPECT_EQ(std::filesystem::current_path(), before_);
}

TEST_F(RunModuleTest, MinutesLeftFromTheModuleSetTheTimeLimitFromNow) {
  ModuleSets(5, "30", 10);
  RunModule(module);
  EXPECT_NEAR(SecondsLeft(), 1800, 1);
  EXPECT_EQ(gCaller.minutesLeft, 30);
}

// What the module gave back is stored at once, not only at the door's exit.
TEST_F(RunModuleTest, TheFiguresReadBackAreStoredAtOnce) {
  ModuleSets(15, "110");
  RunModule(module);
  EXPECT_EQ(gAccount.timeBanked, 110);
  const auto bank = platform::ReadWholeFile(dir / "BANKINFO.DAT");
  ASSERT_TRUE(bank.has_value());
  ASSERT_GE(bank->size(), 1313u);
  EXPECT_EQ(testsupport::I32At(*bank, 266), 110);  // timeBanked of the first record
}

TEST_F(RunModuleTest, ARecordIndexInTheFileTakesThatAccount) {
  ModuleSets(2, "1");
  RunModule(module);
  EXPECT_EQ(gCall.recordIndex, 1);
  EXPECT_EQ(gAccount.userName, "Other User");
  // The other lines are applied to it (the figures the door wrote: 120 banked).
  EXPECT_EQ(gAccount.timeBanked, 120);
}

TEST_F(RunModuleTest, ARecordIndexOutsideTheFileIsLoggedAndIgnored) {
  for (const char* index : {"2", "-1", "99999999999"}) {
    SCOPED_TRACE(index);
    ModuleSets(2, index);
    RunModule(module);
    EXPECT_EQ(gCall.recordIndex, 0);
    EXPECT_EQ(gAccount.userName, "John Caller");
  }
  const std::string log = testsupport::ReadText(dir / "VLTRN.LOG");
  EXPECT_NE(log.find("gave record 2 outside BANKINFO.DAT"), std::string::npos) << log;
  EXPECT_NE(log.find("gave record -1 outside"), std::string::npos) << log;
}

TEST_F(RunModuleTest, AModuleThatCannotStartLeavesTheExchangeFile) {
  gAccount.timeBanked = 130;  // written before the run, read again after it
  launcher.module = nullptr;
  RunModule(module);
  EXPECT_TRUE(harness::FileExists(Info()));
  EXPECT_EQ(gAccount.timeBanked, 130);
}

TEST_F(RunModuleTest, ARemoteCallLendsTheLineAndTakesItBack) {
  StartRemoteCall();
  ModuleSets(0, "");
  RunModule(module);
  EXPECT_EQ(fakeLine.suspends, 1);
  EXPECT_EQ(fakeLine.resumes, 1);
  EXPECT_EQ(fakeLine.baud, 19200u);  // the speed set again
  ASSERT_EQ(launcher.requests.size(), 1u);
  ASSERT_EQ(launcher.requests[0].environment.size(), 1u);
  EXPECT_EQ(launcher.requests[0].environment[0].second, platform::CallerLineDevice(1));
}

TEST_F(RunModuleTest, ALineThatCannotBeTakenBackEndsTheDoor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  StartRemoteCall();
  platform::SetConsole(platform::MakeHeadlessConsole());
  fakeLine.resumeFails = true;
  ModuleSets(0, "");
  EXPECT_EXIT(RunModule(module), ::testing::ExitedWithCode(0),
              "Cannot re-initialize COM1 after execution of test\\.sh!\nPlease fix or remove this module!");
}

TEST_F(RunModuleTest, ADamagedExchangeFileEndsTheDoor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  launcher.module = [] { std::filesystem::remove("VXINFO.DAT"); };
  EXPECT_EXIT(RunModule(module), ::testing::ExitedWithCode(2), "VXINFO.DAT");
  launcher.module = [] { harness::WriteFileText("VXINFO.DAT", "John Caller\r\n0\r\n"); };
  EXPECT_EXIT(RunModule(module), ::testing::ExitedWithCode(2), "VXINFO.DAT: unexpected end of file");
  ModuleSets(15, "lots");
  EXPECT_EXIT(RunModule(module), ::testing::ExitedWithCode(2), "VXINFO.DAT");
}

// The exit handler finds the drop file and the log by paths that may be
// relative to the door's directory: every end after a run starts from there.
TEST_F(RunModuleTest, AnEndAfterTheRunSavesFromTheDoorsDirectory) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  static std::filesystem::path home;
  home = std::filesystem::current_path();
  // Installed in the dying child only.
  const auto runWithProbe = [this] {
    platform::InstallExitProcedure([] {
      std::fprintf(stderr, "%s\n", std::filesystem::current_path() == home ? "saved at home" : "saved elsewhere");
    });
    RunModule(module);
  };
  launcher.module = [] { std::filesystem::remove("VXINFO.DAT"); };
  EXPECT_EXIT(runWithProbe(), ::testing::ExitedWithCode(2), "MODULES/VXINFO.DAT.*\n.*saved at home");
  StartRemoteCall();
  platform::SetConsole(platform::MakeHeadlessConsole());
  fakeLine.resumeFails = true;
  ModuleSets(0, "");
  EXPECT_EXIT(runWithProbe(), ::testing::ExitedWithCode(0), "saved at home");
}

}  // namespace
