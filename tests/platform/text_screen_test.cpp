/*
 * Drives TextScreen, a display held in memory as cells of character and attribute, and then
 * FakeClock. The window bounds writing, scrolling and clearing, and GotoXY counts within it,
 * whereas At, RowText and CursorColumn count from the corner of the screen; all of them start at
 * 1. An attribute holds the foreground in bits 0 to 3, the background in bits 4 to 6 and blink in
 * bit 7.
 */
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake_clock.h"

namespace {

std::string Span(const platform::TextScreen& s, int row, int from, int to) {
  return std::string(s.RowText(row).substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)));
}

TEST(TextScreen, WritesWrapAtTheWindowEdgeAndScrollItsRowsOnly) {
  platform::TextScreen s;
  s.Put(1, 25, platform::Cell{'S', 0x70});  // a status row outside the window
  s.SetWindow(1, 1, 80, 23);
  s.GotoXY(79, 23);
  s.SetForeground(14);
  s.SetBackground(1);
  s.Write("abc");
  EXPECT_EQ(Span(s, 22, 79, 80), "ab");  // row 23 moved up by one
  EXPECT_EQ(s.At(1, 23).ch, 'c');
  EXPECT_EQ(s.At(1, 23).attr, 0x1E);
  EXPECT_EQ(s.At(1, 25).ch, 'S');
  EXPECT_EQ(s.WhereX(), 2);
  EXPECT_EQ(s.WhereY(), 23);
}

TEST(TextScreen, ControlCharactersActAsOnThePcConsole) {
  platform::TextScreen s;
  // Backspace moves without erasing, so X replaces b; after the CR, Y replaces a. The cursor is
  // then in column 2, where the LF leaves it for Z.
  s.Write("ab\bX\rY\nZ\a");
  EXPECT_EQ(Span(s, 1, 1, 2), "YX");
  EXPECT_EQ(s.At(2, 2).ch, 'Z');  // LF keeps the column
  EXPECT_EQ(s.Bells(), 1);
  s.GotoXY(1, 1);
  s.Write('\b');  // at the left edge: stays
  EXPECT_EQ(s.CursorColumn(), 1);
}

TEST(TextScreen, WindowRelativeCursorAndEditing) {
  platform::TextScreen s;
  s.SetWindow(11, 6, 20, 8);
  s.GotoXY(11, 1);  // outside the window: ignored
  EXPECT_EQ(s.CursorColumn(), 11);
  // 28 characters in a window 10 wide fill rows of 10, 10 and 8, so nothing scrolls yet.
  s.Write("1111111111222222222233333333");
  EXPECT_EQ(Span(s, 6, 11, 20), "1111111111");
  s.GotoXY(1, 2);
  s.InsertLine();
  EXPECT_EQ(Span(s, 7, 11, 20), std::string(10, ' '));
  EXPECT_EQ(Span(s, 8, 11, 20), "2222222222");  // the bottom row's 3s are gone
  s.DeleteLine();
  EXPECT_EQ(Span(s, 7, 11, 20), "2222222222");
  EXPECT_EQ(Span(s, 8, 11, 20), std::string(10, ' '));
  s.GotoXY(3, 1);
  s.ClearToEndOfLine();
  EXPECT_EQ(Span(s, 6, 11, 20), "11        ");
  const auto saved = s.Save();
  s.ClearWindow();
  EXPECT_EQ(Span(s, 6, 11, 20), std::string(10, ' '));
  EXPECT_EQ(s.CursorColumn(), 11);
  s.Restore(saved);
  EXPECT_EQ(Span(s, 6, 11, 12), "11");
  // Restore brings the cursor back as well: column 3 of a window starting at 11 is 11 + 3 - 1 =
  // 13.
  EXPECT_EQ(s.CursorColumn(), 13);
}

TEST(TextScreen, BlinkFromTheColourAndBackgroundKeepTheOtherBits) {
  platform::TextScreen s;
  // The 16 in the colour asks for blink: 0x80 + 0x0C = 0x8C. Background 3 then adds 0x30, and a
  // foreground without the 16 turns blink off again.
  s.SetForeground(12 + 16);
  EXPECT_EQ(s.Attribute(), 0x8C);
  s.SetBackground(3);
  EXPECT_EQ(s.Attribute(), 0xBC);
  s.SetForeground(2);
  EXPECT_EQ(s.Attribute(), 0x32);
}

TEST(FakeClock, WaitsAdvanceTimeAndTheDateRollsOver) {
  platform::FakeClock clock;
  clock.SetTimeOfDay(23, 59, 59, 50);
  // The last argument above is in hundredths: 23:59:59.50 plus one second is 0.5 s into the next
  // day.
  EXPECT_FALSE(clock.Wait({}, 1.0));
  const platform::LocalTime t = clock.Now();
  EXPECT_EQ(t.day, 23);
  EXPECT_EQ(t.month, 6);
  EXPECT_EQ(t.year, 1995);
  EXPECT_EQ(t.dayOfWeek, 5);  // 23 June 1995 was a Friday
  EXPECT_DOUBLE_EQ(t.SecondsSinceMidnight(), 0.5);
  EXPECT_NEAR(clock.WaitedSeconds(), 1.0, 1e-9);
  EXPECT_DOUBLE_EQ(platform::AbsoluteSeconds(t) - platform::AbsoluteSeconds(platform::LocalTime{1995, 6, 22, 4, 23, 59, 59, 50}), 1.0);
}

}  // namespace
