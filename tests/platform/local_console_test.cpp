#include "platform/local_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/fake_clock.h"
#include "platform/fake_console.h"

namespace {

using ::testing::ExitedWithCode;

TEST(HeadlessConsole, LinesForTheSysopGoToStandardErrorAsUtf8) {
  EXPECT_EXIT(
      {
        unsetenv("VLTRN_PORT");
        platform::MakeHeadlessConsole()->PlainLine("\xfe Carrier lost");
        std::_Exit(0);
      },
      ExitedWithCode(0), "^\xe2\x96\xa0 Carrier lost\n$");
}

// A BBS that runs the door on one pseudo-terminal as all three streams: the
// caller would see the SysOp's lines, so they are left out.
void WriteALineWithTheCallerOnAllThreeStreams() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::_Exit(10);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0) std::_Exit(11);
  const int realError = dup(STDERR_FILENO);
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  dup2(slave, STDERR_FILENO);
  setenv("VLTRN_PORT", "stdio", 1);
  platform::MakeHeadlessConsole()->PlainLine("for the SysOp");
  pollfd p{master, POLLIN, 0};
  const bool shown = poll(&p, 1, 200) > 0;
  dup2(realError, STDERR_FILENO);
  std::fputs(shown ? "shown to the caller\n" : "kept from the caller\n", stderr);
  std::_Exit(0);
}

TEST(HeadlessConsole, NoLinesOnTheCallersOwnTerminal) {
  EXPECT_EXIT(WriteALineWithTheCallerOnAllThreeStreams(), ExitedWithCode(0), "kept from the caller");
}

// Many small pieces of output: drawn at most every 20 ms; what was held back
// is drawn once when the door is about to wait, and never twice.
TEST(ConsoleRefresh, ThrottledToTwentyMillisecondsAndHeldBackChangesShownBeforeAWait) {
  platform::FakeClock clock;
  platform::SetClock(&clock);
  platform::FakeConsole console;
  struct Step {
    double advance;  // seconds before the call
    bool heldBackShown;  // ShowHeldBack instead of RefreshThrottled
    int refreshesAfter;
  };
  const Step steps[] = {
      {0, false, 1},     {0, false, 1},    {0.01, false, 1},  {0.01, false, 1},  // 20 ms on the clock's hundredths: not yet
      {0.01, false, 2},  {0, true, 2},     // nothing held back since
      {0, false, 2},     {0, true, 3},     {0, true, 3},      // held back, shown once
      {0.05, false, 4},  {-60, false, 5},  // a clock set back is due at once
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    clock.Advance(steps[i].advance < 0 ? 0 : steps[i].advance);
    if (steps[i].advance < 0) clock.SetTimeOfDay(9, 0, 0);
    if (steps[i].heldBackShown)
      console.ShowHeldBack();
    else
      console.RefreshThrottled();
    EXPECT_EQ(console.refreshes, steps[i].refreshesAfter) << "step " << i;
  }
  platform::SetClock(nullptr);
}

}  // namespace
