/*
 * Puts known numbers into the account, caller and session globals, draws the balance column or
 * refreshes one value of it, and compares the rows of the local screen with the bytes sent to the
 * caller. The same drawing feeds both sides, so a wrong position or colour shows up in either.
 */
#include "door/runtime/balance_column.h"

#include <gtest/gtest.h>

#include "door/bank/bank_file.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "runtime/runtime_fixture.h"

namespace runtimetest {
namespace {

class BalanceColumnTest : public RuntimeTest {};

TEST_F(BalanceColumnTest, SevenValuesRightAlignedAtColumnTwentySeven) {
  DropFile drop;
  drop.lines[5] = "0";  // a caller without ANSI still gets the colourN sequence
  drop.lines[9] = "0";
  Start(drop);
  gSession.colourN = 7;
  gAccount = BankAccount{};
  gAccount.timeBanked = 1234;
  gAccount.kbBanked = -1234567;
  gAccount.timeLoan = 0;
  gAccount.kbLoan = 999;
  gAccount.insuranceDays = 100000;
  gCaller.minutesLeft = 60;
  gCaller.kbLeft = 2000000000;
  ShowBalanceColumn();
  // Rows 6 and 7 hold the banked time and KB, 8 and 9 what the caller has left, 10 and 11 the
  // loans, and 12 the insurance. Numbers are padded to nine characters; longer ones run on to the
  // right uncut.
  const char* const rows[] = {"    1,234", "-1,234,567", "       60", "2,000,000,000", "        0", "      999",
                              "  100,000"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Row(6 + i).substr(26, std::string(rows[i]).size()), rows[i]) << 6 + i;
  EXPECT_NE(Sent().find("\x1b[6;27H\x1b[0;37m    1,234"), std::string::npos);
}

TEST_F(BalanceColumnTest, ARefreshPutsCursorAndColourBack) {
  Start();
  gSession.colourN = 15;
  // This colour is attribute 1 * 16 + 14 = 0x1E, which must be back after the refresh has drawn
  // its number in 15 on 0.
  SetColours(14, 1);
  DoorGotoXY(50, 20);
  gCaller.kbLeft = 300;
  ClearSent();
  RefreshKbLeft();
  EXPECT_EQ(Row(9).substr(26, 9), "      300");
  EXPECT_EQ(Sent(), "\x1b[9;27H\x1b[40m\x1b[1;37m      300\x1b[20;50H\x1b[1;33m\x1b[44m");
  EXPECT_EQ(console->Screen().CursorColumn(), 50);
  EXPECT_EQ(console->Screen().CursorRow(), 20);
  EXPECT_EQ(console->Screen().Attribute(), 0x1E);

  gSession.showTimeAndKb = false;  // a screen without the balance column
  ClearSent();
  RefreshKbLeft();
  EXPECT_EQ(Sent(), "");
}

}  // namespace
}  // namespace runtimetest
