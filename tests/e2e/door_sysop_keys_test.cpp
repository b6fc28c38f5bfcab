// The SysOp's keys at the local console during a call: F4 back to the BBS
// (with its ten-second question), F6 on a line that cannot be hung up, F10
// chat typed from both sides, F8 a shell that fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "harness/door_fixture.h"
#include "door_e2e_support.h"

namespace {

using namespace door_e2e;
using harness::Key;

bool LocalRowHas(harness::PtyProgram& door, int row, const std::string& text,
                 harness::Millis bound = harness::kDefaultWait) {
  return door.WaitUntil([&] { return door.LocalScreen().Row(row).find(text) != std::string::npos; },
                        "local row " + std::to_string(row) + " showing \"" + text + "\"", bound);
}

class SysopKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    FastConfig(fx);
    fx.WriteFiles();
    AccountBytes mine;
    mine.timeBanked = 20;
    WriteAccount(fx, mine);
  }
  std::unique_ptr<harness::PtyProgram> StartAtMenu(harness::LaunchOptions options) {
    auto door = fx.Start(std::move(options));
    EXPECT_TRUE(AtMenu(*door));
    return door;
  }
  std::unique_ptr<harness::PtyProgram> StartAtMenu() { return StartAtMenu(fx.DoorLaunch()); }

  harness::DoorFixture fx{1};
};

TEST_F(SysopKeys, ExitToBbsAsksAndAnyOtherKeyStays) {
  auto door = StartAtMenu();
  door->LocalKey(Key::kF4);
  ASSERT_TRUE(LocalRowHas(*door, 24, "User will be returned to the BBS."));
  ASSERT_TRUE(LocalRowHas(*door, 25, "Please press Y to confirm [10]"));
  door->LocalType("n");
  // The bar comes back with the next once-a-second redraw, and the call goes on.
  ASSERT_TRUE(LocalRowHas(*door, 25, "[F3]: Help"));
  door->CallerType("1");
  ASSERT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
  door->CallerType("10\r");
  ASSERT_TRUE(BalanceShows(*door, 6, "30"));
  ASSERT_TRUE(AtMenu(*door));

  door->LocalKey(Key::kF4);
  ASSERT_TRUE(LocalRowHas(*door, 25, "Please press Y to confirm"));
  door->LocalType("Y");
  EXPECT_TRUE(LocalRowHas(*door, 24, "Program terminated by SysOp!"));
  EXPECT_TRUE(LocalRowHas(*door, 25, "Returning to BBS..."));
  const harness::ExitStatus status = door->WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, 266), 30);
  EXPECT_TRUE(AccountSealVerifies(bank));
  EXPECT_FALSE(harness::FileExists(fx.DataFile("VXINUSE.FLG")));
}

TEST_F(SysopKeys, ExitToBbsCountsDownAndGivesUpAfterElevenSeconds) {
  auto door = StartAtMenu();
  const auto start = std::chrono::steady_clock::now();
  door->LocalKey(Key::kF4);
  ASSERT_TRUE(LocalRowHas(*door, 25, "Please press Y to confirm [10]"));
  ASSERT_TRUE(LocalRowHas(*door, 25, "Please press Y to confirm [5]", std::chrono::seconds(20)));
  ASSERT_TRUE(door->WaitUntil([&] { return door->LocalScreen().Row(25).find("[F3]: Help") != std::string::npos; },
                              "the bar back after the question", std::chrono::seconds(20)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(door->Running());
  // Keys the caller typed meanwhile were kept for the menu.
  door->CallerType("r");
  EXPECT_TRUE(AtMenu(*door));
}

TEST_F(SysopKeys, DisconnectOnALineWithoutDtrReturnsToTheBbs) {
  auto door = StartAtMenu();
  door->LocalKey(Key::kF6);
  ASSERT_TRUE(LocalRowHas(*door, 24, "User will be terminated."));
  door->LocalType("y");
  EXPECT_TRUE(LocalRowHas(*door, 25, "This line cannot be hung up, returning to BBS..."));
  const harness::ExitStatus status = door->WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  EXPECT_TRUE(AccountSealVerifies(*harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"))));
}

TEST_F(SysopKeys, ChatFromBothSidesThenThePageComesBack) {
  auto door = StartAtMenu();
  const auto& caller = door->CallerScreen();
  std::vector<std::string> before;
  for (int row = 14; row <= 22; ++row) before.push_back(caller.Row(row));

  door->LocalKey(Key::kF10);
  ASSERT_TRUE(door->WaitForCallerText("SysOp breaking in for chat..."));
  door->LocalType("Hi ");
  ASSERT_TRUE(door->WaitUntil([&] { return caller.Row(16) == "Hi" && caller.CursorCol() == 4; }, "the SysOp's text"));
  door->CallerType("there");
  // An Esc from the caller does not end the chat.
  door->CallerType("\x1b");
  door->CallerType("!");
  ASSERT_TRUE(door->WaitUntil([&] { return caller.Row(16).rfind("Hi there!", 0) == 0; }, "both sides' text"));
  EXPECT_EQ(caller.CellAt(4, 16).foreground, 9) << "the caller's text in light blue";
  // Past 79 characters the last word moves to the next row.
  const std::string words = " one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
  door->CallerType(words);
  // The 79th character falls into "thirteen": the word goes on on row 17.
  ASSERT_TRUE(door->WaitUntil([&] { return caller.Row(17).rfind("thirteen fourteen", 0) == 0; },
                              "the wrapped word"));
  const std::string row16 = caller.Row(16);
  EXPECT_EQ(row16.substr(0, row16.find_last_not_of(' ') + 1),
            "Hi there! one two three four five six seven eight nine ten eleven twelve");
  door->CallerType("\r");
  door->LocalType("Bye");
  ASSERT_TRUE(door->WaitUntil([&] { return caller.Row(18).rfind("Bye", 0) == 0; }, "a new row after Enter"));

  door->LocalKey(Key::kEscape);
  ASSERT_TRUE(door->WaitForCallerText("SysOp chat mode ended..."));
  ASSERT_TRUE(door->WaitUntil(
      [&] {
        for (int row = 14; row <= 22; ++row)
          if (caller.Row(row) != before[static_cast<std::size_t>(row - 14)]) return false;
        return true;
      },
      "the rows of the page restored"));
  EXPECT_TRUE(AtMenu(*door));
  door->CallerType("1");
  EXPECT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
}

TEST_F(SysopKeys, ShellThatFailsShowsItsErrorLocallyAndTheCallerWaits) {
  const std::string shell = fx.DataFile("myshell");
  const std::string go = fx.DataFile("GO");
  harness::WriteFileText(shell, "#!/bin/sh\necho in the shell\nwhile [ ! -f '" + go + "' ]; do sleep 0.05; done\nexit 3\n");
  chmod(shell.c_str(), 0755);
  harness::LaunchOptions options = fx.DoorLaunch();
  options.env["COMSPEC"] = shell;
  auto door = StartAtMenu(options);

  door->LocalKey(Key::kF8);
  ASSERT_TRUE(door->WaitForCallerText("SysOp has dropped to DOS, please"));
  EXPECT_TRUE(door->WaitUntil([&] { return door->CallerScreen().Row(7).find("wait...") != std::string::npos; },
                              "the second row of the message"));
  // Nothing of the logo beside the message (it reaches column 79).
  for (int row = 6; row <= 12; ++row) {
    const std::string rest = door->CallerScreen().RowSpan(row, row <= 7 ? 72 : 40, 79);
    EXPECT_EQ(rest, std::string(rest.size(), ' ')) << row << "\n" << door->CallerScreen().Dump();
  }
  ASSERT_TRUE(door->WaitForLocalText("in the shell"));
  harness::WriteFileText(go, "");
  ASSERT_TRUE(LocalRowHas(*door, 25, "DOS Error: 3"));
  ASSERT_TRUE(door->WaitForCallerText("SysOp has returned from DOS,"));
  EXPECT_TRUE(door->WaitForCallerText("thanks for waiting..."));
  // The work area comes back and the menu goes on; nothing of the error reached the caller.
  EXPECT_TRUE(AtMenu(*door));
  EXPECT_FALSE(door->CallerScreen().Contains("DOS Error"));
  // The status bar keeps the error over its redraws once a second...
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < until) door->Pump(harness::Millis{50});
  EXPECT_NE(door->LocalScreen().Row(25).find("DOS Error: 3"), std::string::npos) << door->LocalScreen().Dump();
  // ...until the SysOp presses a key.
  door->LocalKey(Key::kF9);
  EXPECT_TRUE(door->WaitUntil([&] { return door->LocalScreen().Row(25).find("[F3]: Help") != std::string::npos; },
                              "the status bar back"));
  door->CallerType("1");
  EXPECT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
}

}  // namespace

namespace {

using namespace door_e2e;

// A SysOp window of 80 x 24 would lose row 25 (the status bar's second line,
// the F4 and F6 questions): it says what it needs while the call goes on, and
// shows the screen once it is made large enough.
TEST_F(SysopKeys, AWindowOf80x24SaysTheScreenNeeds80x25UntilItIsEnlarged) {
  harness::LaunchOptions options = fx.DoorLaunch();
  options.consoleRows = 24;
  options.unsetEnv = {"LINES", "COLUMNS"};  // the size from the terminal, as it changes
  auto door = StartAtMenu(options);
  ASSERT_TRUE(LocalRowHas(*door, 1, "The local screen needs 80 x 25 characters;"));
  EXPECT_TRUE(LocalRowHas(*door, 2, "this window has 80 x 24."));
  EXPECT_FALSE(door->LocalScreen().Contains("Bank Record of"));
  door->CallerType("1");  // the caller is served meanwhile
  ASSERT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
  door->CallerType("\r");
  ASSERT_TRUE(AtMenu(*door));

  door->ResizeConsole(25, 80);
  ASSERT_TRUE(LocalRowHas(*door, 25, "[F3]: Help"));
  EXPECT_TRUE(LocalRowHas(*door, 3, "Bank Record of"));
  EXPECT_FALSE(door->LocalScreen().Contains("The local screen needs"));
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);
}

}  // namespace
