// One call drawn at once on the two kinds of terminal callers have: an
// 80 x 25 ANSI-BBS terminal and a VT100-type window of 100 columns whose
// cursor the BBS left at the bottom.  The main page, the user list, the first
// rates page (with a long BBS name) and the exit screen must come out cell
// for cell the same in the 80 x 25 region of both.
#include <gtest/gtest.h>

#include <string>

#include "bank_options_support.h"

namespace {

using namespace bank_options_e2e;

// Fails with the differing cells and both screens when the regions differ.
bool SameOnBothTerminals(harness::PtyProgram& door, const std::string& page) {
  const auto& bbs = door.CallerScreen();
  const auto& wide = door.SecondCallerScreen();
  std::string differences;
  const bool same = door.WaitUntil(
      [&] {
        differences = harness::DifferentCells(bbs, wide);
        if (bbs.CursorRow() != wide.CursorRow() || bbs.CursorCol() != wide.CursorCol())
          differences += "the cursor differs\n";
        return differences.empty();
      },
      page + " the same on both terminals", harness::Millis{2000});
  if (!same) ADD_FAILURE() << page << ":\n" << differences;
  return same;
}

TEST_F(BankOptions, PagesDrawTheSameOnAnAnsiBbsTerminalAndAWideVt100Window) {
  fx.config.bbsName = "Vaulteron Demo BBS Of The North Shore";
  fx.config.bbsLocation = "Harbour Town, Somewhere Far Away On The Coast";
  fx.config.sysopName = "Sam Sysop";
  fx.WriteFiles();
  WriteBankFile(fx, Concat({Account("John Caller", 12, 3400), Account("Alice Borrower", 999, 1234567, 20),
                            Account("Bob Saver", 1500, 0, 0, 75, 1, 12)}));
  harness::LaunchOptions launch = fx.DoorLaunch();
  launch.env["VLTRN_CHARSET"] = "utf8";
  launch.callerTerminal = harness::ScreenInput::kUtf8AnsiBbs;
  harness::ScreenModel wide;  // a VT100-type window, 100 x 25
  wide.shownBefore = "BBS main menu\r\n\x1b[24;1HYour choice: ";
  launch.secondCallerTerminal = wide;
  auto door = fx.Start(launch);
  const auto& screen = door->CallerScreen();
  ASSERT_TRUE(AtMenu(*door));
  ASSERT_EQ(door->SecondCallerScreen().Cols(), 100);
  EXPECT_TRUE(SameOnBothTerminals(*door, "the main page"));

  Options(*door, '1');
  ASSERT_TRUE(door->WaitForCallerText("Enter name to search for, [ENTER] for all:"));
  door->CallerType("\r");
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  ASSERT_TRUE(PageWithHeading(*door, "User Name"));
  EXPECT_TRUE(SameOnBothTerminals(*door, "the user list"));
  door->CallerType(" ");
  ASSERT_TRUE(BackAtMenu(*door));

  Options(*door, '4');
  ASSERT_TRUE(door->WaitUntil([&] { return screen.RowSpan(12, 72, 78) == "[ENTER]"; }, "the first rates page"));
  EXPECT_TRUE(SameOnBothTerminals(*door, "the first rates page"));
  // Each configured name is cut to the row it has; the box stays whole.
  EXPECT_EQ(screen.RowSpan(8, 40, 79), "BBS Name: [Vaulteron Demo BBS Of The N] ");
  EXPECT_EQ(screen.RowSpan(9, 40, 79), "Location: [Harbour Town, Somewhere Far] ");
  EXPECT_EQ(screen.RowSpan(10, 40, 51), "SysOp   : [S");
  EXPECT_EQ(screen.RowSpan(11, 40, 61), "Investment Interest: [");
  for (int row = 5; row <= 13; ++row)
    EXPECT_EQ(screen.CellAt(80, row).text, row == 5 ? "┐" : row == 13 ? "┘" : "│") << row;
  door->CallerType("\r\r\r");
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_TRUE(SameOnBothTerminals(*door, "the main page after the rates"));

  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);
  ASSERT_TRUE(screen.Contains("Returning to"));
  EXPECT_TRUE(SameOnBothTerminals(*door, "the exit screen"));
}

}  // namespace
