// The door's fixed screens as the caller receives them: the main page row by
// row (box characters, labels, widths, colours, the cursor after the select
// prompt), the changeable menu labels rewritten in place, and the exact bytes
// of the greeting, the in-use, no-ANSI, lockout and exit screens.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "harness/door_fixture.h"
#include "door_e2e_support.h"

namespace {

using namespace door_e2e;

// ---- the main page as UTF-8 rows ----

std::string Times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
std::string Blanks(std::size_t n) { return std::string(n, ' '); }
std::string Hl(int n) { return Times("─", n); }

// A menu cell: the frame, a blank, the key in brackets, the label filled to its width.
std::string MenuCell(char key, const std::string& label, std::size_t width) {
  return "│ [" + std::string(1, key) + "]" + label + Blanks(width - label.size());
}

std::string BalanceCells(const std::string& label, const std::string& value) {
  return "│" + label + Blanks(9 - value.size()) + value + " ││";
}

TEST(DoorScreens, MainPageRowByRowAndTheLabelsRewrittenInPlace) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  ASSERT_EQ(fx.config.bracketColour, 1);
  ASSERT_EQ(fx.config.normalColour, 15);
  ASSERT_EQ(fx.config.promptColour, 9);
  fx.WriteFiles();
  AccountBytes mine;
  mine.timeBanked = 1234;
  mine.kbBanked = 2000;
  mine.timeLoan = -3;  // not made by the bank, but counts as a loan: "Time Loan Payment"
  harness::Bytes record = mine.Make();
  door_e2e::Put32(record, 246, 7);  // insurance days
  door_e2e::PutText(record, 1306, SealText(std::span<const std::uint8_t>(record).first(1306)));
  WriteBankFile(fx, record);

  auto door = fx.StartDoor();
  const auto& screen = door->CallerScreen();
  ASSERT_TRUE(AtMenu(*door));  // also: the cursor stands at column 11 of row 21

  EXPECT_EQ(screen.RowSpan(1, 1, 20), " Vaulteron v2.00a ■ ");
  EXPECT_EQ(screen.CellAt(1, 1).background, 1);  // ColourCycle(B), cleared to the end of the line
  EXPECT_EQ(screen.CellAt(80, 1).background, 1);
  EXPECT_EQ(screen.Row(2), "┌" + Hl(78) + "┐");
  EXPECT_EQ(screen.RowSpan(3, 1, 35), "│ Bank Record of [John Caller] on [");
  EXPECT_TRUE(std::regex_match(screen.Row(3),
                               std::regex("│ Bank Record of \\[John Caller\\] on \\[[A-Z][a-z]{2}, [A-Z][a-z]{2} "
                                          "[0-9]{2}, [0-9]{4}\\] +│")))
      << screen.Row(3);
  EXPECT_EQ(screen.Row(4), "└" + Hl(78) + "┘");
  EXPECT_EQ(screen.Row(5), "┌" + Hl(35) + "┐┌" + Hl(41) + "┐");
  const std::vector<std::pair<std::string, std::string>> balances = {
      {" Banked Time...........: ", "1,234"}, {" Banked Kilobytes......: ", "2,000"},
      {" Time On Hand..........: ", "60"},    {" KB On Hand............: ", "1,000"},
      {" Current Time Loan.....: ", "-3"},    {" Current KB Loan.......: ", "0"},
      {" Insurance Left (days).: ", "7"},
  };
  for (int row = 6; row <= 12; ++row) {
    const auto& [label, value] = balances[static_cast<std::size_t>(row - 6)];
    // 60 minutes until the first second of the call has passed, 59 after it.
    if (row == 8 && screen.RowSpan(8, 27, 35) == Blanks(7) + "59") {
      EXPECT_EQ(screen.RowSpan(row, 1, 38), BalanceCells(label, "59"));
    } else {
      EXPECT_EQ(screen.RowSpan(row, 1, 38), BalanceCells(label, value)) << row;
    }
    EXPECT_EQ(screen.CellAt(80, row).codePoint, U'│') << row;
  }
  EXPECT_EQ(screen.Row(13), "└" + Hl(35) + "┘└" + Hl(41) + "┘");
  EXPECT_EQ(screen.Row(14), "┌" + Hl(25) + "┬" + Hl(26) + "┬" + Hl(25) + "┐");
  EXPECT_EQ(screen.Row(15), MenuCell('1', " Time Loan Payment", 21) + MenuCell('5', " Transfer Time", 22) +
                                MenuCell('!', " Quick Deposit/Quit", 21) + "│");
  EXPECT_EQ(screen.Row(16), MenuCell('2', " Withdraw Time", 21) + MenuCell('6', " Transfer KB", 22) +
                                MenuCell('A', " Criminal Activity  ", 21) + "│");
  EXPECT_EQ(screen.Row(17), MenuCell('3', " Deposit KB", 21) + MenuCell('7', " Purchasing Menu", 22) +
                                MenuCell('B', " Bank Options", 21) + "│");
  EXPECT_EQ(screen.Row(18), MenuCell('4', " Withdraw KB", 21) + MenuCell('8', " Investments", 22) +
                                MenuCell('C', " External Modules", 21) + "│");
  EXPECT_EQ(screen.Row(19), "└" + Hl(25) + "┴" + Hl(26) + "┴" + Hl(25) + "┘");
  EXPECT_EQ(screen.Row(20), "┌" + Hl(78) + "┐");
  EXPECT_EQ(screen.Row(21), "│ Select:" + Blanks(61) + "[Q] Quit │");
  EXPECT_EQ(screen.Row(22), "└" + Hl(78) + "┘");

  // Colours: B frames and brackets, P labels, N values and keys.
  struct Colour {
    int col, row, foreground;
  };
  const Colour colours[] = {
      {1, 6, 1},   {3, 6, 9},   {35, 6, 15}, {37, 6, 1},  {3, 15, 1},  {4, 15, 15}, {5, 15, 1},
      {7, 15, 9},  {3, 21, 15}, {71, 21, 1}, {72, 21, 15}, {73, 21, 1}, {75, 21, 9}, {1, 2, 1},
  };
  for (const Colour& c : colours)
    EXPECT_EQ(screen.CellAt(c.col, c.row).foreground, c.foreground) << c.col << "," << c.row;

  // The local screen is a copy of the caller's, cursor included.
  const auto& local = door->LocalScreen();
  EXPECT_TRUE(door->WaitUntil(
      [&] {
        for (int row = 1; row <= 22; ++row)
          if (local.Row(row) != screen.Row(row)) return false;
        return local.CursorRow() == 21 && local.CursorCol() == 11;
      },
      "the local screen showing the caller's page"));

  // Paying 0 into the negative loan books its 3 minutes as banked; row 15 is
  // rewritten at column 7 without a redraw of the page.
  door->CallerType("1");
  ASSERT_TRUE(AmountQuestion(*door, "Time Loan Payment", "deposit"));
  door->CallerType("0\r");
  ASSERT_TRUE(BalanceShows(*door, 6, "1,237"));
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_EQ(screen.Row(15), MenuCell('1', " Deposit Time", 21) + MenuCell('5', " Transfer Time", 22) +
                                MenuCell('!', " Quick Deposit/Quit", 21) + "│");
  EXPECT_EQ(screen.CellAt(7, 15).foreground, 9);

  // Withdrawing all KB turns row 18 into the KB loan.
  door->CallerType("4");
  ASSERT_TRUE(AmountQuestion(*door, "Withdraw KB", "withdraw"));
  door->CallerType(">\r");  // the maximum: 2,000
  ASSERT_TRUE(BalanceShows(*door, 7, "0"));
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_EQ(screen.Row(18), MenuCell('4', " KB Loan", 21) + MenuCell('8', " Investments", 22) +
                                MenuCell('C', " External Modules", 21) + "│");
  const auto received = screen.Received();
  EXPECT_NE(received.find("\x1b[18;7H\x1b[1;34mKB Loan    "), std::string::npos);
  EXPECT_NE(received.find("\x1b[15;7H\x1b[1;34mDeposit Time     "), std::string::npos);

  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);
}

// A BBS name longer than a work-area row is cut in the two questions that
// name it, so that they keep within the work area's box.
TEST(DoorScreens, AVeryLongBbsNameKeepsTheQuitQuestionsInsideTheWorkArea) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.dorinfo.bbsName = "THE_EXTRAORDINARILY_LONG_NAMED_BULLETIN_BOARD_OF_THE_NORTH SHORE AND ITS HARBOUR TOWNS";
  fx.WriteFiles();
  WriteAccount(fx);
  auto door = fx.StartDoor();
  const auto& screen = door->CallerScreen();
  ASSERT_TRUE(AtMenu(*door));
  const auto boxWhole = [&] {
    for (int row = 6; row <= 12; ++row)
      if (screen.CellAt(80, row).codePoint != U'│' || screen.CellAt(38, row).codePoint != U'│') return false;
    return screen.Row(13) == "└" + Hl(35) + "┘└" + Hl(41) + "┘";
  };
  for (const char* key : {"q", "!"}) {
    SCOPED_TRACE(key);
    door->CallerType(key);
    ASSERT_TRUE(door->WaitForCallerText("[The_Extraordinarily_Long_Named_Bullet]"));
    EXPECT_TRUE(boxWhole()) << screen.Dump();
    door->CallerType("n");
    ASSERT_TRUE(AtMenu(*door));
  }
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);
}

// ---- the fixed screens, byte for byte ----

const std::string kB = "\x1b[0;34m";  // bracketColour 1
const std::string kN = "\x1b[1;37m";  // normalColour 15
const std::string kP = "\x1b[1;34m";  // promptColour 9
const std::string kBullet = "\xFE";
std::string Lines(int n) { return std::string(static_cast<std::size_t>(n), '\xC4'); }

// The fragments stand in the received bytes in this order.
void ExpectInOrder(const std::string& received, const std::vector<std::string>& fragments) {
  std::size_t at = 0;
  for (const std::string& f : fragments) {
    const std::size_t found = received.find(f, at);
    ASSERT_NE(found, std::string::npos) << "missing (in order): " << f;
    at = found + f.size();
  }
}

TEST(DoorScreens, GreetingAndExitScreens) {
  harness::DoorFixture fx(2);
  FastConfig(fx);
  fx.WriteFiles();
  WriteAccount(fx);
  auto door = StartHeadless(fx);
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);

  const std::string title = kB + Lines(3) + kP + "[" + kN + "Vaulteron v2.00a" + kP + "]" + kB + Lines(57) + "\r\n";
  ExpectInOrder(door->CallerScreen().Received(),
                {
                    "\r\n" + title + kP + " " + kBullet + " " + kN,  // then the notice
                    "\r\n" + kP + " " + kBullet + " " + kN + "Compiled on 06/24/95 at 03:06pm\r\n" + kP + " " +
                        kBullet + " " + kN + "Initializing on ",
                    "m\r\n" + kP + " " + kBullet + " " + kN + "Loading Vaulteron...\r\n" + kB + Lines(78) + "\r\n",
                    "\x1b[2J\x1b[H" + title + kP + " " + kBullet + " " + kN + "Saving bank information...\r\n" + kP + " " +
                        kBullet + " " + kN + "Returning to " + kB + "[" + kP + "Harness Test BBS" + kB + "]" + kN +
                        "...\r\n" + kB + Lines(78) + "\r\n",
                });
  // The greeting goes to the caller only; the local screen has the progress lines.
  EXPECT_EQ(door->Stderr().find("Compiled on"), std::string::npos) << door->Stderr();
  ExpectInOrder(door->Stderr(), {"Initializing Config/DDI/Dropfile...", "Initializing Communications...",
                                 "Initializing & Checking Userfile...", "Starting Vaulteron"});
}

TEST(DoorScreens, RefusalScreensByteForByte) {
  struct Case {
    const char* what;
    std::function<void(harness::DoorFixture&)> arrange;
    std::string expected;
  };
  const std::string red = "\x1b[0;31m", brightRed = "\x1b[1;31m", white = "\x1b[1;37m";
  const Case cases[] = {
      {"bank in use",
       [](harness::DoorFixture& fx) {
         OtherNodeInside(fx.DataFile("VXINUSE.FLG"),
                                 {"Vaulteron 2.00a [RemoteAccess] is in use on node 4 by Jane Other.", "", "", "",
                                  "", "4", "Jane Other"});
       },
       "\x1b[2J\x1b[H" + red + Lines(3) + brightRed + "[" + white + "Vaulteron v2.00a" + brightRed + "]" + red +
           Lines(57) + "\r\n" + white + " Sorry, Vaulteron is already being used by Jane Other on node 4,\r\n" +
           white + " and cannot be run by more than one person at the same time.  Please try\r\n" + white +
           " again in a few minutes.\r\n" + red + Lines(78) + "\r\n"},
      {"no ANSI",
       CallerWithoutAnsi,
       "\f\r" + Lines(3) + "[Vaulteron v2.00a]" + Lines(57) + "\r\n " + kBullet +
           " Sorry, Vaulteron requires ANSI capabilities to run\r\n " + kBullet +
           " If you have ANSI enabled and are getting this message, please ask the SysOp to\r\n"
           "   enable ANSI Correction in Vaulteron Setup\r\n " +
           kBullet + " Returning to BBS...\r\n" + Lines(78) + "\r\n"},
      {"lockout",
       [](harness::DoorFixture& fx) {
         AccountBytes mine;
         mine.lockoutDays = 3;
         WriteAccount(fx, mine);
       },
       "\x1b[2J\x1b[H" + red + Lines(28) + brightRed + "[\x1b[1;37;41m Vaulteron Lockout \x1b[1;31;40m]" + red +
           Lines(29) + "\r\n" + white +
           "   Due to a failed attempt at a robbery, you have been automatically locked\r\n" + white +
           "   out of Vaulteron.  You have 3 days left before you can re-enter the bank.\r\n" + red + Lines(78) +
           "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::DoorFixture fx(1);
    FastConfig(fx);
    fx.WriteFiles();
    c.arrange(fx);
    auto door = StartHeadless(fx);
    EXPECT_EQ(door->WaitForExit().code, 0);
    const std::string& received = door->CallerScreen().Received();
    // The screen ends the bytes the caller receives.
    ASSERT_GE(received.size(), c.expected.size());
    EXPECT_EQ(received.substr(received.size() - c.expected.size()), c.expected);
  }
}

}  // namespace
