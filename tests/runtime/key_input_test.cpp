/*
 * Runs the door's blocking key reader against a fake clock, a fake caller line and a fake console,
 * so minutes of waiting pass without real delay. Caller keys go into gLine.input and sysop keys
 * into the console, and DoorReadKey takes from both. The clock's onWait hook runs during the
 * reader's waits, which lets a test look at the screen or type a key in the middle of a blocked
 * call. Start comes before the session settings a test changes.
 */
#include "door/runtime/key_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/session_time.h"
#include "runtime/runtime_fixture.h"

namespace runtimetest {
namespace {

using ::testing::ExitedWithCode;

class KeyInputTest : public RuntimeTest {
 protected:
  // The caller types `keys` once the clock has run `seconds` from now.
  void CallerTypesAfter(double seconds, std::string keys) {
    // One time holds back the whole queue, so a second call is made only after the earlier keys
    // have been read.
    gLine.inputNotBefore = platform::AbsoluteSeconds(clock.Now()) + seconds;
    gLine.input.insert(gLine.input.end(), keys.begin(), keys.end());
  }
  double Now() { return platform::AbsoluteSeconds(clock.Now()); }
};

TEST_F(KeyInputTest, KeysComeFromTheCallerFirstThenTheKeyboard) {
  Start();
  gLine.input.push_back('a');
  console->TypeKeys("b");
  EXPECT_EQ(DoorReadKey(), 'a');
  EXPECT_TRUE(gSession.lastKeyRemote);
  EXPECT_EQ(DoorReadKey(), 'b');
  EXPECT_TRUE(gSession.lastKeyLocal);
  EXPECT_FALSE(gSession.lastKeyRemote);
}

TEST_F(KeyInputTest, LocalModeHearsOnlyTheKeyboard) {
  DropFile drop;
  drop.lines[3] = "COM0";
  Start(drop);
  gLine.input.push_back('a');
  // The 'a' stays queued on the line, yet a COM0 session reports no remote key.
  EXPECT_FALSE(RemoteKeyWaiting());
  console->TypeKeys("z");
  EXPECT_EQ(DoorReadKey(), 'z');
}

TEST_F(KeyInputTest, WaitingSleepsInStepsOfAtMostASecond) {
  Start();
  int waits = 0;
  clock.onWait = [&] { return ++waits, false; };
  CallerTypesAfter(30, "x");
  EXPECT_EQ(DoorReadKey(), 'x');
  // Steps of at most a second need at least 30 waits for 30 seconds; the upper bound rules out
  // fine-grained polling.
  EXPECT_GE(waits, 30);
  EXPECT_LE(waits, 32);
}

TEST_F(KeyInputTest, InactivityWarningThenAKeyRepaintsTheWorkArea) {
  Start();
  gSession.colourN = 7;
  DoorGotoXY(40, 6);
  DoorWrite("Work area text");
  DoorGotoXY(79, 9);
  DoorWrite("#");  // the logo's last column
  DoorGotoXY(45, 10);
  SetColours(14, 1);  // an input field's colours
  const double start = Now();
  std::string rowSixDuringWarning, rowSevenDuringWarning, rowNineDuringWarning;
  int backgroundDuringWarning = -1;
  clock.onWait = [&] {
    // 130 seconds lies between the warning at 120 and the disconnection. The empty() test takes
    // the snapshot once, before the typed key ends the warning.
    if (Now() - start >= 130 && rowSixDuringWarning.empty()) {
      rowSixDuringWarning = Row(6).substr(39, 31);
      rowSevenDuringWarning = Row(7).substr(39, 34);
      rowNineDuringWarning = Row(9).substr(39, 40);
      // The high half of the attribute is the background: the field's 14 + 16 * 1 = 30 would give
      // 1, so 0 shows that the warning does not inherit it.
      backgroundDuringWarning = console->Screen().At(60, 9).attr / 16;
      console->TypeKeys("k");
    }
    return false;
  };
  EXPECT_EQ(DoorReadKey(), 'k');
  EXPECT_EQ(rowSixDuringWarning, "WARNING: Inactivity timeout in ");
  EXPECT_EQ(rowSevenDuringWarning, "20 seconds, please press a key... ");
  EXPECT_EQ(rowNineDuringWarning, std::string(40, ' '));  // columns 40..79 all blank
  EXPECT_EQ(backgroundDuringWarning, 0);
  EXPECT_EQ(Row(9)[78], '#');
  EXPECT_EQ(console->Screen().Attribute(), 14 + 16 * 1);  // the field's colours back
  EXPECT_NE(Sent().find("\a\x1b[1;31mWARNING: Inactivity timeout in"), std::string::npos);
  EXPECT_EQ(Row(6).substr(39, 30), PadTo("Work area text", 30));
  EXPECT_EQ(Row(7).substr(39, 39), std::string(39, ' '));
  // The cursor is back where the prompt had it.
  EXPECT_EQ(console->Screen().CursorColumn(), 45);
  EXPECT_EQ(console->Screen().CursorRow(), 10);

  // The next call starts a new period: 119 seconds pass without a warning.
  const double second = Now();
  bool warned = false;
  clock.onWait = [&] {
    warned = warned || Row(6).substr(39, 7) == "WARNING";
    // One second short of the limit. Had the idle time of the first call carried over, the warning
    // would show almost at once.
    if (Now() - second >= 119) console->TypeKeys("n");
    return false;
  };
  EXPECT_EQ(DoorReadKey(), 'n');
  EXPECT_FALSE(warned);
}

TEST_F(KeyInputTest, TwentySecondsAfterTheWarningTheCallerIsDisconnected) {
  Start();
  // Static because the atexit handler is a plain function pointer and its lambda can capture
  // nothing.
  static double start;
  start = Now();
  // The statement runs in a child process, so its exit and its clock leave this test's state alone
  // for the second check. Only stderr is matched, hence the handler that prints the screen there.
  EXPECT_EXIT(
      {
        std::atexit([] {
          const platform::TextScreen& screen = platform::Console().Screen();
          // The second row's twenty blanks cover what is left of the warning.
          std::fprintf(stderr, "[%s][%s] dtr drops %d after %.0f s\n",
                       std::string(screen.RowText(6).substr(39, 33)).c_str(),
                       std::string(screen.RowText(7).substr(39, 34)).c_str(), gLine.dtrDrops,
                       platform::AbsoluteSeconds(platform::Now()) - start);
        });
        DoorReadKey();
      },
      ExitedWithCode(0),
      "\\[WARNING: User inactive, dis- {5}\\]\\[connecting\\.\\.\\. {21}\\] dtr drops 1 after 141 s");
  // Without a screen the message comes in one piece, not split as "dis-" and "connecting..." over
  // two rows.
  EXPECT_EXIT(
      {
        UseHeadlessConsole();
        DoorReadKey();
      },
      ExitedWithCode(0), "User inactive, disconnecting...");
}

TEST_F(KeyInputTest, TheWarningComesAfterTwoMinutesAcrossMidnight) {
  // The warning falls at 00:01:00, where a plain difference of times of day would be negative (60
  // - 86340).
  clock.SetTimeOfDay(23, 59, 0);
  Start();
  const double start = Now();
  double warnedAfter = 0;
  clock.onWait = [&] {
    if (warnedAfter == 0 && Row(6).substr(39, 7) == "WARNING") {
      warnedAfter = Now() - start;
      console->TypeKeys("k");
    }
    return false;
  };
  EXPECT_EQ(DoorReadKey(), 'k');
  EXPECT_NEAR(warnedAfter, 120, 1.1);
}

TEST_F(KeyInputTest, WithoutTheInactivityCheckTheReaderWaitsForEver) {
  Start();
  gSession.inactivityCheck = false;
  // Keeps the session's time limit well beyond the 1000-second wait, so that only the inactivity
  // check could interrupt it.
  gSession.timeLimit = 100000;
  bool warned = false;
  clock.onWait = [&] {
    warned = warned || Row(6).substr(39, 7) == "WARNING";
    return false;
  };
  CallerTypesAfter(1000, "x");
  EXPECT_EQ(DoorReadKey(), 'x');
  EXPECT_FALSE(warned);
}

TEST_F(KeyInputTest, SysopKeysAreCommandsAndNeverReturned) {
  Start();
  gCaller.kbLeft = 500;
  gSession.timeLimit = 3600;
  console->TypeExtended(platform::scan::kF3);
  console->TypeExtended(platform::scan::kF9);
  console->TypeExtended(platform::scan::kHome);
  console->TypeExtended(platform::scan::kUp);
  console->TypeExtended(platform::scan::kRight);
  console->TypeExtended(platform::scan::kRight);
  console->TypeKeys("q");
  // One call works through all the queued commands before it returns the q. Up adds 300 seconds
  // and each Right 100 KB: 500 becomes 700.
  EXPECT_EQ(DoorReadKey(), 'q');
  EXPECT_EQ(gSession.statusBarMode, 3);
  EXPECT_EQ(Row(24).substr(0, 12), " F1 Info Bar");  // redrawn at once
  EXPECT_DOUBLE_EQ(gSession.timeLimit, 3900);
  EXPECT_EQ(gCaller.kbLeft, 700);
  EXPECT_EQ(Row(9).substr(26, 9), "      700");

  console->TypeExtended(platform::scan::kDown);
  console->TypeExtended(platform::scan::kLeft);
  console->TypeExtended(platform::scan::kF1);
  console->TypeKeys("w");
  EXPECT_EQ(DoorReadKey(), 'w');
  // Down and Left undo one step each: 3900 - 300 and 700 - 100.
  EXPECT_DOUBLE_EQ(gSession.timeLimit, 3600);
  EXPECT_EQ(gCaller.kbLeft, 600);
  EXPECT_EQ(gSession.statusBarMode, 1);
  EXPECT_EQ(Row(24).substr(0, 11), "Jane Caller");
}

TEST_F(KeyInputTest, MinutesLeftAreRedrawnOnlyWhenTheyChange) {
  Start();
  clock.Advance(1);
  UpdateMinutesLeft();  // 59 minutes and 59 seconds: 59
  ClearSent();
  CallerTypesAfter(30, "x");
  DoorReadKey();
  // The sequence places the cursor on the minutes field, so its absence means no redraw. About 31
  // seconds are used here, and the next wait brings it to about 62, leaving 58 whole minutes.
  EXPECT_EQ(Sent().find("\x1b[8;27H"), std::string::npos);  // still 59 whole minutes
  CallerTypesAfter(31, "y");
  DoorReadKey();
  EXPECT_NE(Sent().find("\x1b[8;27H"), std::string::npos);
  EXPECT_EQ(gCaller.minutesLeft, 58);
  EXPECT_EQ(Row(8).substr(26, 9), "       58");
}

}  // namespace
}  // namespace runtimetest
