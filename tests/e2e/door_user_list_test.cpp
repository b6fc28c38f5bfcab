// The bank's user list as a caller sees it: all users or those matching a
// search text, loans shown as negative balances, the pause after every 16
// listed users and its abort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_options_support.h"

namespace {

using namespace bank_options_e2e;

TEST_F(BankOptions, UserListAllAndBySearchTextWithALoanShownNegative) {
  WriteBankFile(fx, Concat({Account("John Caller", 12, 3400),
                            Account("Alice Borrower", 999, 1234567, 20, 0, 0, 5),
                            Account("Bob Saver", 1500, 0, 0, 75, 1, 12)}));
  auto door = Enter();
  auto& screen = door->CallerScreen();

  Options(*door, '1');
  ASSERT_TRUE(door->WaitForCallerText("Enter name to search for, [ENTER] for all:"));
  door->CallerType("\r");
  ASSERT_TRUE(PageWithHeading(*door, "User Name"));
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  EXPECT_EQ(screen.Row(1), "┌" + Hl(26) + "┬" + Hl(13) + "┬" + Hl(13) + "┬" + Hl(9) + "┬" + Hl(11) + "┐");
  EXPECT_EQ(screen.Row(2), "│ User Name                │ Minutes     │ Kilobytes   │ Robbing │ Insurance │");
  EXPECT_EQ(screen.Row(3), "└" + Hl(26) + "┴" + Hl(13) + "┴" + Hl(13) + "┴" + Hl(9) + "┴" + Hl(11) + "┘");
  EXPECT_EQ(screen.Row(4), "");
  EXPECT_EQ(screen.Row(5), "  John Caller                         12         3,400     Yes      00 Days");
  EXPECT_EQ(screen.Row(6), "  Alice Borrower                     -20     1,234,567     No       05 Days");
  EXPECT_EQ(screen.Row(7), "  Bob Saver                        1,500           -75     Yes      12 Days");
  EXPECT_EQ(screen.CellAt(38, 6).foreground, 11);  // the amounts in the highlight colour
  EXPECT_EQ(screen.CellAt(60, 5).foreground, 10);  // Yes in bright green
  EXPECT_EQ(screen.CellAt(60, 6).foreground, 12);  // No in bright red
  EXPECT_EQ(screen.Row(8), "");
  EXPECT_EQ(screen.Row(9), "Press any key...");
  door->CallerType(" ");
  ASSERT_TRUE(BackAtMenu(*door));

  Options(*door, '1');
  ASSERT_TRUE(door->WaitForCallerText("Enter name to search for"));
  door->CallerType("ali\r");  // letter case ignored
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  EXPECT_EQ(screen.Row(5), "  Alice Borrower                     -20     1,234,567     No       05 Days");
  EXPECT_EQ(screen.Row(6), "");
  EXPECT_FALSE(screen.Contains("John Caller")) << screen.Dump();
  door->CallerType(" ");
  ASSERT_TRUE(BackAtMenu(*door));

  Options(*door, '1');
  ASSERT_TRUE(door->WaitForCallerText("Enter name to search for"));
  door->CallerType("nobody\r");
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  EXPECT_EQ(screen.Row(5), "Username not found.");
  door->CallerType(" ");
  Quit(*door);
}

// The caller's own line shows the call as it stands, not the stored record:
// a deposit is still in memory only, and an investment drawing on the call
// has debited the stored balance with the call's part, which the call keeps
// until it ends.
TEST_F(BankOptions, UserListShowsTheCallersOwnLineAsTheCallStands) {
  WriteBankFile(fx, Concat({Account("John Caller", 0, 0), Account("Bob Saver", 1500, 0)}));
  auto door = Enter();
  auto& screen = door->CallerScreen();
  // 20 minutes invested, all from the call.
  door->CallerType("81 ");
  ASSERT_TRUE(door->WaitForCallerText("[Max="));
  door->CallerType("20\r");
  ASSERT_TRUE(door->WaitForCallerText("[Max=14]"));
  door->CallerType("14\r");
  ASSERT_TRUE(door->WaitForCallerText("(Y/n)"));
  door->CallerType("y");
  ASSERT_TRUE(door->WaitForCallerText("Investment made."));
  door->CallerType(" ");
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("1");
  ASSERT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
  door->CallerType("7\r");
  ASSERT_TRUE(BalanceShows(*door, 6, "7"));
  ASSERT_TRUE(AtMenu(*door));
  const harness::Bytes stored = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(I32At(stored, 266), -20);  // what a kill now would leave, the call keeping its 20

  Options(*door, '1');
  ASSERT_TRUE(door->WaitForCallerText("Enter name to search for, [ENTER] for all:"));
  door->CallerType("\r");
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  EXPECT_EQ(screen.Row(5), "  John Caller                          7             0     Yes      00 Days") << screen.Dump();
  EXPECT_EQ(screen.Row(6), "  Bob Saver                        1,500             0     Yes      00 Days");
  door->CallerType(" ");
  Quit(*door);
}

// 37 accounts of which 17 match the search: the pause comes after the 16th
// listed user, however many unlisted records lay between; any key but A goes
// on with the heading on a clean page, A ends the list at once.
TEST_F(BankOptions, UserListPausesEvery16ListedUsersAndAborts) {
  std::vector<harness::Bytes> records = {Account("John Caller")};
  for (int i = 0; i < 20; ++i) {
    records.push_back(Account("Zed " + std::to_string(10 + i)));
    if (i < 17) records.push_back(Account("Amy " + std::to_string(10 + i)));
  }
  WriteBankFile(fx, Concat(records));
  auto door = Enter();
  auto& screen = door->CallerScreen();

  Options(*door, '1');
  ASSERT_TRUE(door->WaitForCallerText("Enter name to search for"));
  door->CallerType("AMY\r");
  ASSERT_TRUE(door->WaitForCallerText("Press [ENTER] to continue or [A] to abort"));
  EXPECT_EQ(screen.RowSpan(5, 1, 8), "  Amy 10");
  EXPECT_EQ(screen.RowSpan(20, 1, 8), "  Amy 25");
  EXPECT_EQ(screen.Row(21), "");
  EXPECT_EQ(screen.Row(22), "Press [ENTER] to continue or [A] to abort");
  EXPECT_FALSE(screen.Contains("Zed")) << screen.Dump();
  door->CallerType("\r");
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  EXPECT_EQ(screen.Row(2), "│ User Name                │ Minutes     │ Kilobytes   │ Robbing │ Insurance │");
  EXPECT_EQ(screen.RowSpan(5, 1, 8), "  Amy 26");
  EXPECT_EQ(screen.Row(6), "");
  EXPECT_FALSE(screen.Contains("Amy 25")) << screen.Dump();
  door->CallerType(" ");
  ASSERT_TRUE(BackAtMenu(*door));

  Options(*door, '1');
  ASSERT_TRUE(door->WaitForCallerText("Enter name to search for"));
  door->CallerType("\r");
  ASSERT_TRUE(door->WaitForCallerText("to abort"));
  EXPECT_EQ(screen.RowSpan(5, 1, 13), "  John Caller");
  door->CallerType("a");
  ASSERT_TRUE(BackAtMenu(*door));
  EXPECT_FALSE(screen.Contains("to abort")) << screen.Dump();
  Quit(*door);
}

}  // namespace
