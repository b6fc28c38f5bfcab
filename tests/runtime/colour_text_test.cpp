#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/work_area.h"
#include "runtime/runtime_fixture.h"

namespace runtimetest {
namespace {

class ColourTextTest : public RuntimeTest {};

TEST_F(ColourTextTest, ExpandColourCodes) {
  gSession.colourB = 1;
  gSession.colourN = 15;
  gSession.colourP = 9;
  gSession.colourH = 11;
  // The letter after the backquote picks a session colour: 1 becomes 0;34 and 15 becomes 1;37,
  // since colours from 8 up are sent as bold plus the colour less 8. Upper and lower case letters
  // mean the same.
  EXPECT_EQ(ExpandColourCodes("`BHello`N"), "\x1b[0;34mHello\x1b[1;37m");
  EXPECT_EQ(ExpandColourCodes("`bx`pY`h"), "\x1b[0;34mx\x1b[1;34mY\x1b[1;36m");
  SetWorkAreaLineCounter(0);
  // An unknown code vanishes together with its letter. The line break code leaves nothing in the
  // text either but adds one to the work area's line counter, hence 2 below.
  EXPECT_EQ(ExpandColourCodes("a`xb`|c`|"), "abc");
  EXPECT_EQ(WorkAreaLineCounter(), 2);
  EXPECT_EQ(ExpandColourCodes(std::string(300, 'a')).size(), 255u);
  EXPECT_EQ(StripColourCodes("`BHello`N, `Pyou"), "Hello, you");
}

TEST_F(ColourTextTest, ColourCycleSubtractsSeven) {
  // Seven is subtracted until the result is at most 7, so 15 takes two steps, 15 to 8 to 1, and 0
  // stays 0.
  const int cases[][2] = {{0, 0}, {7, 7}, {8, 1}, {9, 2}, {14, 7}, {15, 1}};
  for (const auto& c : cases) EXPECT_EQ(ColourCycle(c[0]), c[1]) << c[0];
}

TEST_F(ColourTextTest, BracketAndCursorPadding) {
  gSession.colourB = 1;
  gSession.colourN = 7;
  EXPECT_EQ(BracketText("Y"), "\x1b[0;34m[\x1b[0;37mY\x1b[0;34m]");
  // Three characters are there, so the cursor moves 10 - 3 = 7 columns right, which leaves
  // whatever stands in those columns untouched.
  EXPECT_EQ(PadWithCursorRight("abc", 10), "abc\x1b[7C");
}

TEST_F(ColourTextTest, ColoursReachOnlyAnAnsiCaller) {
  DropFile drop;
  drop.lines[5] = "0";
  drop.lines[9] = "0";
  Start(drop);
  SetColours(14, 1);
  DoorClearScreen();
  EXPECT_EQ(Sent(), "\f");
  gSession.ansi = true;
  ClearSent();
  SetColours(14, 1);
  DoorClearScreen();
  EXPECT_EQ(Sent(), "\x1b[1;33m\x1b[44m\x1b[2J\x1b[H");
}

// A row that fills the last column goes on at the next row's start on the
// caller's terminal too, wherever the place of the cursor is known.
TEST_F(ColourTextTest, AWrapAtColumnEightyIsFollowedByTheNextRowsPlace) {
  Start();
  const std::string row(80, '-');
  struct Case {
    const char* what;
    std::function<void()> before;
    std::string text, sent;
  };
  const Case cases[] = {
      {"after a clear", [] { DoorClearScreen(); }, row + "x", "\x1b[2J\x1b[H" + row + "\x1b[2;1Hx"},
      {"after a placing", [] { DoorGotoXY(71, 5); }, std::string(12, 'a'), "\x1b[5;71H" + std::string(10, 'a') + "\x1b[6;1Haa"},
      {"after ESC[H in the text", [] {}, "\x1b[3;1H" + row + row, "\x1b[3;1H" + row + "\x1b[4;1H" + row + "\x1b[5;1H"},
      // The window scrolled: a taller terminal did not, so its row is not known.
      {"after a scroll", [] { DoorGotoXY(1, 23); }, "\r\n" + row + "x", "\x1b[23;1H\r\n" + row + "x"},
      // The screen ignored a move past its edge that a terminal would clamp.
      {"after a refused move", [] { DoorGotoXY(1, 4); }, "\x1b[2A\x1b[9A" + row, "\x1b[4;1H\x1b[2A\x1b[9A" + row},
      {"in the bottom row", [] { DoorGotoXY(1, 23); }, row + "x", "\x1b[23;1H" + row + "x"},
      {"after ESC[255D from column 1", [] { DoorGotoXY(1, 7); }, "\x1b[255D" + row, "\x1b[7;1H\x1b[255D" + row + "\x1b[8;1H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    DoorWrite(c.text);
    FlushDoorOutput();
    EXPECT_EQ(Sent(), c.sent);
    ClearSent();
  }
}

TEST_F(ColourTextTest, SaveAndRestoreColourUseTheLocalAttribute) {
  Start();
  SetColours(12, 1);
  SaveColour();
  SetColours(7, 0);
  // Drops the bytes of the earlier colour changes, so that what remains is the restore's own
  // output.
  ClearSent();
  RestoreColour();
  EXPECT_EQ(Sent(), "\x1b[1;31m\x1b[44m");
  EXPECT_EQ(console->Screen().Attribute(), 0x1C);
}

TEST_F(ColourTextTest, GotoAndClearToEndOfLineMoveBothScreens) {
  Start();
  // Start leaves the cursor on row 2, which is why the text is looked for there.
  DoorWrite("abcdef");
  ClearSent();
  DoorGotoXY(3, 2);
  DoorClrEol();
  EXPECT_EQ(Sent(), "\x1b[2;3H\x1b[K");
  EXPECT_EQ(Row(2).substr(0, 6), "ab    ");
}

TEST_F(ColourTextTest, WorkTitleAndClearing) {
  Start();
  gSession.colourN = 15;
  gSession.colourB = 9;
  ShowWorkTitle("Deposit");
  // A blank and the title padded to 38: the bar covers columns 40..78.
  EXPECT_EQ(Row(6).substr(39, 39), " " + PadTo("Deposit", 38));
  EXPECT_EQ(console->Screen().At(40, 6).attr, 0x2F);  // white on ColourCycle(9) = green
  EXPECT_EQ(console->Screen().At(78, 6).attr, 0x2F);
  EXPECT_EQ(console->Screen().At(79, 6).attr, 0x07);
  ShowWorkTitle(std::string(40, 't'));  // not cut
  // A blank and 40 letters fill columns 40 to 80, the full width of the work area.
  EXPECT_EQ(Row(6).substr(39, 41), " " + std::string(40, 't'));
  ClearWorkArea();
  EXPECT_EQ(Row(6).substr(38, 41), std::string(41, ' '));
}

// Where the words of a work-area text end up.
TEST_F(ColourTextTest, WorkTextWrapsBeforeAWordThatWouldPassColumnEighty) {
  Start();
  gSession.colourN = 7;
  ShowWorkText("You may deposit up to `P120`N minutes today.");
  EXPECT_EQ(Row(8).substr(39, 41), PadTo("You may deposit up to 120 minutes today.", 41));
  EXPECT_EQ(console->Screen().CursorColumn(), 80);  // after the last word, on the same row

  ShowWorkText("one two three four five six seven eight nine ten eleven");
  EXPECT_EQ(Row(8).substr(39, 41), PadTo("one two three four five six seven eight ", 41));
  EXPECT_EQ(Row(9).substr(39, 15), "nine ten eleven");

  ShowWorkText("First line`| second row");
  EXPECT_EQ(Row(8).substr(39, 6), "First ");
  EXPECT_EQ(Row(9).substr(39, 16), "line second row ");

  // A word with a row break that would not fit after a nearly full row goes
  // to the next row, not to the one after it.
  ShowWorkText("Name: [" + std::string(24, 'n') + "] `|Location: here `|SysOp");
  EXPECT_EQ(Row(8).substr(39, 33), "Name: [" + std::string(24, 'n') + "] ");
  EXPECT_EQ(Row(9).substr(39, 15), "Location: here ");
  EXPECT_EQ(Row(10).substr(39, 6), "SysOp ");

  const std::string longWord(45, 'w');
  ShowWorkText("a " + longWord);
  EXPECT_EQ(Row(9).substr(39, 41), std::string(41, 'w'));  // a new row, past column 80
  EXPECT_EQ(Row(10).substr(0, 4), "wwww");
}

}  // namespace
}  // namespace runtimetest
