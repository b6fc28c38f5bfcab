// The passbook viewer as a caller sees it: every entry, those since the date
// kept from entry or a typed one (the DD/MM field with its backspace), the
// pause every 16 entries and its abort, the help page, and the viewing time
// stored in the account.  The door runs on fixed dates (in January, at the
// year's end, on a leap day), never on today's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_options_support.h"

namespace {

using namespace bank_options_e2e;

// The dates of the listed entries, from row 6 down to the closing line.
std::vector<std::string> ListedDates(const harness::TermScreen& screen) {
  std::vector<std::string> dates;
  for (int row = 6; row <= 21 && screen.RowSpan(row, 1, 1) == "│"; ++row) dates.push_back(screen.RowSpan(row, 3, 8));
  return dates;
}

// From the menu through the options to the passbook question, answered with `choice`.
void AskPassbook(harness::PtyProgram& door, const std::string& choice) {
  door.CallerType("b");
  ASSERT_TRUE(OptionsShown(door));
  door.CallerType("2");
  ASSERT_TRUE(door.WaitForCallerText("(P)assbook Help"));
  door.CallerType(choice);
}

// A day the door runs on, and what "since 25/03" lists then.
struct ViewDay {
  int year, month, day;
  std::string shown;                  // the date column of the visit's own entry
  std::vector<std::string> since2503;  // the entries listed since the typed 25/03
};

std::ostream& operator<<(std::ostream& out, const ViewDay& d) { return out << d.shown << " " << d.year; }

class PassbookView : public BankOptions, public ::testing::WithParamInterface<ViewDay> {
 protected:
  void SetUp() override {
    BankOptions::SetUp();
    fx.RunOnDate(GetParam().year, GetParam().month, GetParam().day);
    WriteBankFile(fx, Account("John Caller", 70, 0, 0, 0, 1, 0, DosDate(2026, 3, 20)));
    harness::WriteFileBytes(fx.DataFile("PASSBOOK.DAT"),
                            Concat({Entry("John Caller", DosDate(2025, 3, 24), 4, 30, 30),
                                    Entry("Someone Else", DosDate(2026, 4, 1), 4, 5, 5),
                                    Entry("JOHN CALLER", DosDate(2026, 4, 2), 12, 0, 20),
                                    Entry("John Caller", DosDate(2026, 3, 25), 10, 0, 20)}));
  }
};

TEST_P(PassbookView, EntireThenSinceATypedDateThenAllWith0000) {
  const ViewDay& day = GetParam();
  const std::string& kToday = day.shown;
  auto door = Enter();
  auto& screen = door->CallerScreen();

  AskPassbook(*door, "e");
  EXPECT_TRUE(screen.Contains("View (E)ntire Passbook, (V)iew Latest Changes, (P)assbook Help/Instructions"));
  ASSERT_TRUE(PageWithHeading(*door, "Passbook Data for John Caller"));
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  EXPECT_EQ(screen.Row(1), "┌" + Hl(75) + "┐");
  EXPECT_EQ(screen.Row(2), "│ Passbook Data for John Caller" + std::string(44, ' ') + " │");
  const std::string runs[] = {Hl(8), Hl(6), Hl(9), Hl(9), Hl(8), Hl(8), Hl(10), Hl(10)};
  std::string rule3 = "├", rule5 = "├";
  for (std::size_t i = 0; i < 8; ++i) {
    rule3 += runs[i] + (i < 7 ? "┬" : "┤");
    rule5 += runs[i] + (i < 7 ? "┼" : "┤");
  }
  EXPECT_EQ(screen.Row(3), rule3);
  EXPECT_EQ(screen.Row(4), "│  Date  │ Item │ Min Wdr │ Min Dep │ KB Wdr │ KB Dep │ Time Bal │  KB Bal  │");
  EXPECT_EQ(screen.Row(5), rule5);
  EXPECT_EQ(screen.Row(6), "│ Mar 24 │ DEP  │       0 │      30 │      0 │      0 │       30 │        0 │");
  EXPECT_EQ(screen.Row(7), "│ Apr 02 │ WD   │       0 │       0 │      0 │      0 │       20 │        0 │");
  EXPECT_EQ(screen.Row(8), "│ Mar 25 │ SC   │       0 │       0 │      0 │      0 │       20 │        0 │");
  EXPECT_EQ(screen.RowSpan(9, 3, 8), kToday);  // the entry of today's visit
  EXPECT_EQ(screen.Row(10), "└┤ Press any key... ├" + Hl(55) + "┘");
  door->CallerType(" ");
  ASSERT_TRUE(BackAtMenu(*door));

  // Latest changes: the date kept from entry is offered, the caller types
  // 25/03 after trying the backspace (over the slash too): its latest date
  // that is not after today.
  AskPassbook(*door, "v");
  ASSERT_TRUE(door->WaitForCallerText("Passbook last viewed on Mar 20.  Is this OK? (y/n)"));
  door->CallerType("n");
  ASSERT_TRUE(door->WaitForCallerText("Enter date to start view: [DD/MM]"));
  EXPECT_EQ(screen.CursorCol(), 30);
  door->CallerType("x1\b2");
  ASSERT_TRUE(door->WaitForCallerText("[2D/MM]"));
  door->CallerType("5");
  ASSERT_TRUE(door->WaitForCallerText("[25/MM]"));
  EXPECT_EQ(screen.CursorCol(), 33);
  door->CallerType("\b");  // the slash goes, and comes back with the next digit
  ASSERT_TRUE(door->WaitUntil([&] { return screen.CursorCol() == 32; }, "the cursor on the slash"));
  door->CallerType("0\r");  // Enter is refused until the date is complete
  ASSERT_TRUE(door->WaitForCallerText("[25/0M]"));
  door->CallerType("3");
  ASSERT_TRUE(door->WaitForCallerText("[25/03]"));
  door->CallerType("4\r");  // no sixth character
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  EXPECT_EQ(ListedDates(screen), day.since2503) << screen.Dump();
  door->CallerType(" ");
  ASSERT_TRUE(BackAtMenu(*door));

  AskPassbook(*door, "V");
  // The offer is the date as loaded at entry, not the viewing just now.
  ASSERT_TRUE(door->WaitForCallerText("Passbook last viewed on Mar 20."));
  door->CallerType("N0000\r");
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  EXPECT_EQ(ListedDates(screen), (std::vector<std::string>{"Mar 24", "Apr 02", "Mar 25", kToday})) << screen.Dump();
  door->CallerType(" ");
  Quit(*door);

  // Viewing stored the visit's date in the account.
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  const auto today = static_cast<std::uint16_t>(((day.year - 1980) << 9) | (day.month << 5) | day.day);
  EXPECT_EQ(U16At(bank, 244), today);
  EXPECT_TRUE(AccountSealVerifies(bank));
}

TEST_P(PassbookView, KeepingTheOfferedDateListsSinceThenAndTheHelpPage) {
  const std::string& kToday = GetParam().shown;
  auto door = Enter();
  auto& screen = door->CallerScreen();
  AskPassbook(*door, "v");
  ASSERT_TRUE(door->WaitForCallerText("Is this OK?"));
  door->CallerType("y");
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  // From 20 March 2026 on: the stored date holds its year, so 24 March 2025 is not listed.
  EXPECT_EQ(ListedDates(screen), (std::vector<std::string>{"Apr 02", "Mar 25", kToday})) << screen.Dump();
  door->CallerType(" ");
  ASSERT_TRUE(BackAtMenu(*door));

  AskPassbook(*door, "p");
  ASSERT_TRUE(door->WaitForCallerText("Passbook Help - Items"));
  ASSERT_TRUE(door->WaitForCallerText("WD : Withdrawal      - Funds were withdrawn from your account"));
  EXPECT_EQ(screen.Row(1), "┌" + Hl(76) + "┐");
  EXPECT_EQ(screen.Row(2), "│ Passbook Help - Items" + std::string(54, ' ') + "│");
  EXPECT_EQ(screen.Row(3), "└" + Hl(76) + "┘");
  EXPECT_EQ(screen.Row(5), " The 2 or 3 letter abbreviations under the ITEM column are:");
  EXPECT_EQ(screen.Row(7), " CHQ: Cheque          - A cheque was sent or received");
  EXPECT_EQ(screen.Row(18), "                        robbed, or you successfully robbed a user");
  EXPECT_EQ(screen.Row(21), " WD : Withdrawal      - Funds were withdrawn from your account");
  door->CallerType(" ");
  ASSERT_TRUE(BackAtMenu(*door));

  // Enter at the question goes back to the menu.
  AskPassbook(*door, "\r");
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_FALSE(screen.Contains("(P)assbook Help")) << screen.Dump();
  Quit(*door);
}

INSTANTIATE_TEST_SUITE_P(
    FixedDays, PassbookView,
    ::testing::Values(ViewDay{2027, 1, 5, "Jan 05", {"Apr 02", "Mar 25", "Jan 05"}},   // 25/03 is last year's
                      ViewDay{2026, 12, 31, "Dec 31", {"Apr 02", "Mar 25", "Dec 31"}},  // this year's
                      ViewDay{2028, 2, 29, "Feb 29", {"Feb 29"}}),                      // 25 March 2027
    [](const ::testing::TestParamInfo<ViewDay>& day) {
      return std::to_string(day.param.year) + "_" + std::to_string(day.param.month) + "_" +
             std::to_string(day.param.day);
    });

// A deposit of this call is in the list (the call is saved first), and the
// exit's save does not write its entry again.
TEST_F(BankOptions, PassbookListsTheCallsOwnDeposit) {
  fx.RunOnDate(2027, 1, 5);
  WriteAccount(fx);
  auto door = Enter();
  auto& screen = door->CallerScreen();
  door->CallerType("1");
  ASSERT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
  door->CallerType("30\r");
  ASSERT_TRUE(BalanceShows(*door, 6, "30"));
  AskPassbook(*door, "e");
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  EXPECT_EQ(ListedDates(screen), (std::vector<std::string>{"Jan 05", "Jan 05"})) << screen.Dump();
  EXPECT_NE(screen.Row(6).find("│ UPD  │"), std::string::npos) << screen.Dump();
  EXPECT_NE(screen.Row(7).find("│ DEP  │       0 │      30 │      0 │      0 │       30 │        0 │"),
            std::string::npos)
      << screen.Dump();
  door->CallerType(" ");
  ASSERT_TRUE(BackAtMenu(*door));
  Quit(*door);
  const harness::Bytes book = *harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"));
  ASSERT_EQ(book.size(), 2 * 60u);
  EXPECT_EQ(book[35], 11);
  EXPECT_EQ(book[60 + 35], 4);
  EXPECT_EQ(I32At(book, 60 + 48), 30);
  EXPECT_EQ(I32At(*harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT")), 266), 30);
}

TEST_F(BankOptions, PassbookPausesEvery16EntriesAndAborts) {
  fx.RunOnDate(2026, 6, 15);
  WriteAccount(fx);
  std::vector<harness::Bytes> entries;
  for (int i = 1; i <= 20; ++i) {
    entries.push_back(Entry("John Caller", DosDate(2026, 1, i), 4, i, i));
    entries.push_back(Entry("Other User", DosDate(2026, 1, i), 4, i, i));
  }
  harness::WriteFileBytes(fx.DataFile("PASSBOOK.DAT"), Concat(entries));
  auto door = Enter();
  auto& screen = door->CallerScreen();
  AskPassbook(*door, "e");
  ASSERT_TRUE(door->WaitForCallerText("to abort"));
  ASSERT_EQ(ListedDates(screen).size(), 16u);
  EXPECT_EQ(ListedDates(screen).back(), "Jan 16");
  EXPECT_EQ(screen.Row(22), "└┤ Press [ENTER] to continue, [A] to abort ├" + Hl(32) + "┘");
  door->CallerType("x");
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  EXPECT_EQ(screen.Row(5).substr(0, 3), "├");  // the heading again
  EXPECT_EQ(ListedDates(screen), (std::vector<std::string>{"Jan 17", "Jan 18", "Jan 19", "Jan 20", "Jun 15"}));
  door->CallerType(" ");
  ASSERT_TRUE(BackAtMenu(*door));

  AskPassbook(*door, "e");
  ASSERT_TRUE(door->WaitForCallerText("to abort"));
  door->CallerType("A");
  ASSERT_TRUE(BackAtMenu(*door));
  Quit(*door);
}

}  // namespace
