/*
 * Checks the two-row bar at the foot of the local screen: the time text, the contents of its three
 * modes, and its effect on the door's own screen state. Rows are compared at their full 80 columns
 * where the layout matters, so leftovers of the mode shown before would be noticed.
 */
#include "door/runtime/status_bar.h"

#include <gtest/gtest.h>

#include "runtime/runtime_fixture.h"

namespace runtimetest {
namespace {

class StatusBarTest : public RuntimeTest {};

TEST_F(StatusBarTest, TimeLeftText) {
  struct Case {
    double seconds;
    // Hours run on a twelve-hour dial: 13 becomes 01 while 12 stays. Fractions are cut, not
    // rounded, and a negative time shows as zero.
    const char* text;
  } cases[] = {{13 * 3600 + 5 * 60, "01:05:00"}, {2 * 3600 + 3 * 60 + 4, "02:03:04"},
               {59.99, "00:00:59"},              {12 * 3600, "12:00:00"},
               {0, "00:00:00"},                  {-30, "00:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(StatusTimeText(c.seconds), c.text) << c.seconds;
}

TEST_F(StatusBarTest, TheThreeModes) {
  DropFile drop;
  drop.lines[4] = "38400 BAUD,N,8,1";
  drop.lines[10] = "1000";
  Start(drop);
  gSession.statusText = "Vaulteron 2.00a [RA]";
  gSession.statusForeground = 0;
  gSession.statusBackground = 7;
  gSession.statusBarMode = 1;
  ShowStatusBar();
  // 63 columns plus the 15 of the time text make 78; the last two are blank.
  EXPECT_EQ(Row(24), PadTo(PadTo("Jane Caller", 63) + " Time: 01:00:00", 80));
  EXPECT_EQ(Row(25), PadTo(PadTo("Vaulteron 2.00a [RA]", 59) + " DOS [F3]: Help", 80));
  // The background is in the upper four bits, so 7 on top of 0 gives hex 70.
  EXPECT_EQ(console->Screen().At(1, 24).attr, 0x70);

  gSession.statusBarMode = 2;
  ShowStatusBar();
  EXPECT_EQ(Row(24), PadTo("Location: " + PadTo("Springfield", 54) + "Baud:   38,400", 80));
  EXPECT_EQ(Row(25), PadTo("Security: " + PadTo("1,000", 54) + "Port:        1", 80));

  gSession.statusBarMode = 3;
  ShowStatusBar();
  EXPECT_EQ(Row(24), PadTo(" F1 Info Bar     F2 Info Bar 2  F3 Hotkeys      F4 Exit        F5 Beep User", 80));
  EXPECT_EQ(Row(25), PadTo(" F6 Disconnect   F7 Line Noise  F8 DOS Shell    \x18\x19/\x1b\x1a Time/KB  F10 Chat Mode", 80));
}

TEST_F(StatusBarTest, AStatusLineKeepsTheDoorInRowsOneToTwentyThree) {
  Start();
  platform::TextScreen& screen = console->Screen();
  // A restore of the whole screen opened the window.
  screen.SetWindow(1, 1, 80, 25);
  screen.SetForeground(14);
  screen.GotoXY(10, 5);
  ShowStatusLine(2, "Exiting...");
  // Cursor and colour come back as they were, but the window does not: it is narrowed to keep the
  // bar out of reach of scrolling.
  EXPECT_EQ(screen.CursorColumn(), 10);
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(screen.Attribute(), 14);
  EXPECT_EQ(screen.WindowTop(), 1);
  EXPECT_EQ(screen.WindowBottom(), 23);
  EXPECT_EQ(Row(25).substr(0, 11), "Exiting... ");
  // Door output at the window's foot scrolls rows 1..23 and leaves the bar.
  screen.GotoXY(1, 23);
  screen.Write("\r\n");
  EXPECT_EQ(Row(25).substr(0, 11), "Exiting... ");
}

}  // namespace
}  // namespace runtimetest
