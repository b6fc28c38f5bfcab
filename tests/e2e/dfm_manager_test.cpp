// VXDFM end to end: the real program on a pseudo-terminal, its screen read
// through libvterm, its files checked byte by byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/records/bank_account.h"
#include "common/records/cheque.h"
#include "common/records/investment.h"
#include "common/records/message_header.h"
#include "common/seal.h"
#include "dfm/dfm_data.h"
#include "harness/harness.h"
#include "support/passbook_bytes.h"

namespace harness {
namespace {

// The length of one record in BANKINFO.DAT. Counting from 0, record n starts at n * kAccount, so
// the banked time at offset 266 of the second account lies at 1313 + 266 = 1579.
constexpr std::size_t kAccount = 1313;

using dfm::testing::AlicesTimeInvestment;
using dfm::testing::BobsChequeToCarol;
using dfm::testing::Header;
using dfm::testing::I32At;
using dfm::testing::NumberedAccounts;
using dfm::testing::WriteMessageBase;
using dfm::testing::Sealed;
using testsupport::PassbookAmounts;
using testsupport::PassbookAmountsAt;

// Each test writes its data files into a temporary directory of its own, then calls Start, drives
// the program by keys and waits on what the screen shows. Quit comes before the final look at the
// files, since the program has then ended and can write nothing more.
class ManagerTest : public ::testing::Test {
 protected:
  // A state file of full length, all zeros, is enough to get past the start. With none the program
  // only apologises, and with a short one it ends with code 2, as the ManagerStartTest cases show.
  void SetUp() override { WriteFileBytes(File("VLTRN.DAT"), Bytes(272, 0)); }

  std::string File(const std::string& name) const { return dir_.File(name); }
  // A missing file reads as empty here. Where the difference matters, the tests use FileExists or
  // compare ReadFileBytes with nullopt.
  Bytes Read(const std::string& name) const { return ReadFileBytes(File(name)).value_or(Bytes{}); }

  // Files the program reads at its start must be in place before this call. A second call would
  // replace program_ and leave the reference returned by the first dangling.
  PtyProgram& Start(bool stderrToPipe = false) {
    LaunchOptions o;
    o.stderrToPipe = stderrToPipe;
    o.program = BuiltProgram("VXDFM");
    o.workingDirectory = dir_.Path();
    o.caller = CallerLine::kNone;
    program_ = std::make_unique<PtyProgram>(o);
    // Row 25 comes last in a refresh: the whole menu screen is there.
    EXPECT_TRUE(program_->WaitForLocalText("Vaulteron v2.00a"));
    return *program_;
  }
  // Waits until columns first..last of a row show `text` (a screen arrives in pieces).
  bool Shows(int row, int first, int last, const std::string& text) {
    // The comparison is exact over the whole span, so `text` must be as wide as the columns asked
    // for: columns 50 to 61 take twelve characters, as in "         150".
    return program_->WaitUntil([&] { return Screen().RowSpan(row, first, last) == text; },
                               "row " + std::to_string(row) + " showing \"" + text + "\"");
  }
  bool ShowsRow(int row, const std::string& text) {
    // Row leaves off the blanks at the end of the row, so an empty `text` waits for a row that has
    // been cleared.
    return program_->WaitUntil([&] { return Screen().Row(row) == text; },
                               "row " + std::to_string(row) + " being \"" + text + "\"");
  }
  // Valid only after Start, as program_ is null until then.
  const TermScreen& Screen() const { return program_->LocalScreen(); }
  // The list line drawn as the current one (white on blue), by its first characters.
  std::string CurrentLine() const {
    // Rows 4 to 22 are the 19 lines of a list. The colour of column 2 stands for the whole line.
    for (int row = 4; row <= 22; ++row)
      if (Screen().CellAt(2, row).background == 1) return Screen().RowSpan(row, 2, 8);
    // Reached when no line is highlighted, for instance while the list is still being drawn, so a
    // wait goes on instead of failing.
    return "";
  }
  // `line` must be exactly the seven characters of columns 2 to 8: longer names are cut ("JOHN
  // SM"), shorter ones padded ("C      ").
  bool WaitForCurrent(const std::string& line) {
    return program_->WaitUntil([&] { return CurrentLine() == line; }, "current line " + line);
  }
  // Opens the menu's n-th editor (from 1) and waits for the text its bottom
  // line shows (the help line's editor name, or a message).
  void OpenEditor(int n, const std::string& bottomLine) {
    // Counts from the first item, so the menu must be as it is just after Start.
    for (int i = 1; i < n; ++i) program_->LocalKey(Key::kDown);
    // Item n is on row 10 + n, from row 11 for the first to row 14 for the fourth. The result is
    // not checked here; a wrong item shows itself in the bottom line awaited next.
    program_->WaitUntil([&] { return Screen().CellAt(30, 10 + n).background == 1; }, "menu item selected");
    program_->LocalKey(Key::kEnter);
    EXPECT_TRUE(program_->WaitUntil([&] { return Screen().Row(25).find(bottomLine) != std::string::npos; },
                                    "bottom line " + bottomLine));
  }
  // Esc out of the list and the menu; the program ends with code 0.
  void Quit() {
    // Expects a list on the screen with no form open. From the menu itself the first Esc would
    // already end the program.
    program_->LocalKey(Key::kEscape);
    EXPECT_TRUE(program_->WaitForLocalText("Vaulteron v2.00a"));
    program_->LocalKey(Key::kEscape);
    const ExitStatus status = program_->WaitForExit();
    EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  }

  // Declared before program_ and so destroyed after it: the PtyProgram object is gone before its
  // working directory is.
  TempDir dir_;
  std::unique_ptr<PtyProgram> program_;
};

TEST(ManagerStartTest, RefusesWithoutTheBanksStateFileAndHelpNamesTheUsage) {
  TempDir dir;
  LaunchOptions o;
  o.program = BuiltProgram("VXDFM");
  o.workingDirectory = dir.Path();
  o.caller = CallerLine::kNone;
  PtyProgram p(o);
  EXPECT_TRUE(p.WaitForLocalText("Sorry, Vaulteron must be run at least once before Vaulteron DataFile Manager"));
  const ExitStatus status = p.WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  EXPECT_TRUE(p.LocalScreen().Contains("can operate."));
  // nullopt means the file does not exist; an empty file made by the program would fail here.
  EXPECT_EQ(ReadFileBytes(dir.File("BANKINFO.DAT")), std::nullopt);  // nothing touched

  // The same directory, still without VLTRN.DAT: the usage must come without the state file being
  // asked for.
  o.args = {"--help"};
  PtyProgram help(o);
  EXPECT_TRUE(help.WaitForLocalText("Usage: VXDFM"));
  EXPECT_EQ(help.WaitForExit().code, 0);
}

// A VLTRN.DAT too short for its record is damaged, not missing: the run-time
// error report, and still no data file touched.
TEST(ManagerStartTest, AShortStateFileEndsWithTheRunTimeErrorReport) {
  TempDir dir;
  WriteFileBytes(dir.File("VLTRN.DAT"), Bytes(100, 0));
  LaunchOptions o;
  o.program = BuiltProgram("VXDFM");
  o.workingDirectory = dir.Path();
  o.caller = CallerLine::kNone;
  // Needed for p.Stderr() below, where the report is looked for instead of on the screen.
  o.stderrToPipe = true;
  PtyProgram p(o);
  const ExitStatus status = p.WaitForExit();
  // Code 2 sets a damaged file apart from a missing one, which ends with code 0.
  EXPECT_TRUE(status.exited && status.code == 2) << status.Describe();
  EXPECT_NE(p.Stderr().find("VLTRN.DAT"), std::string::npos) << p.Stderr();
  EXPECT_FALSE(p.LocalScreen().Contains("Sorry"));
  EXPECT_EQ(ReadFileBytes(dir.File("BANKINFO.DAT")), std::nullopt);
}

TEST_F(ManagerTest, MenuScreenAndMoves) {
  PtyProgram& p = Start();
  const TermScreen& s = Screen();
  EXPECT_EQ(s.Row(1), " Vaulteron Datafile Manager");
  EXPECT_EQ(s.CellAt(2, 1).foreground, 15);
  std::string rule;
  // The rule covers columns 1 to 79 and leaves column 80 blank. In UTF-8 each of its characters
  // takes three bytes, so the string is built by appending, not by a fill count.
  for (int i = 0; i < 79; ++i) rule += "\u2500";
  EXPECT_EQ(s.Row(2), rule);
  EXPECT_EQ(s.Row(24), rule);
  EXPECT_EQ(s.CellAt(1, 2).codePoint, U'\u2500');
  EXPECT_EQ(s.CellAt(1, 2).foreground, 1);
  EXPECT_EQ(s.CellAt(1, 3).codePoint, U'\u2591');
  // 13 characters and 49 blanks put the version at column 63. Start, OpenEditor and Quit take this
  // text as the sign that the menu is on the screen.
  EXPECT_EQ(s.Row(25), " Up/Down Move" + std::string(49, ' ') + "Vaulteron v2.00a");
  EXPECT_EQ(s.CellAt(2, 25).foreground, 7);  // key names: light grey on blue
  EXPECT_EQ(s.CellAt(2, 25).background, 1);
  EXPECT_EQ(s.CellAt(1, 25).foreground, 15);
  EXPECT_EQ(s.RowSpan(11, 29, 50), "│ User Editor        │");
  EXPECT_EQ(s.RowSpan(14, 30, 49), " Message Viewer     ");
  // The highlighted item from 1 to 4, or 0 when none is, so that a half-drawn menu matches no
  // expected item.
  auto selected = [&s] {
    int found = 0;
    for (int row = 11; row <= 14; ++row)
      if (s.CellAt(30, row).background == 1) found = row - 10;
    return found;
  };
  EXPECT_EQ(selected(), 1);
  // Up and Down together must end on item 2. If Up wrapped to item 4, Down would not lead there.
  p.LocalKey(Key::kUp);  // no wrap at the top
  p.LocalKey(Key::kDown);
  EXPECT_TRUE(p.WaitUntil([&] { return selected() == 2; }, "second item"));
  // Two more than are needed from item 2. With a wrap at the bottom the four would go 3, 4, 1, 2
  // and not rest on 4.
  for (int i = 0; i < 4; ++i) p.LocalKey(Key::kDown);
  EXPECT_TRUE(p.WaitUntil([&] { return selected() == 4; }, "last item"));
  p.LocalKey(Key::kUp);
  EXPECT_TRUE(p.WaitUntil([&] { return selected() == 3; }, "third item"));
  p.LocalKey(Key::kEscape);
  const ExitStatus status = p.WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
}

// A terminal or multiplexer that ignores the keypad mode sends ESC [ B where
// xterm in that mode sends ESC O B: both move, the arrows up as well as down,
// cursor mode.
TEST_F(ManagerTest, BothFormsOfTheCursorKeysMove) {
  PtyProgram& p = Start();
  const TermScreen& s = Screen();
  auto selected = [&s] {
    int found = 0;
    for (int row = 11; row <= 14; ++row)
      if (s.CellAt(30, row).background == 1) found = row - 10;
    return found;
  };
  ASSERT_TRUE(p.WaitUntil([&] { return selected() == 1; }, "first item"));
  // The bytes go out as written, not by way of LocalKey. The steps run 1, 2, 3, 2, 1, and each is
  // awaited before the next, so a form that is ignored leaves the item where it was and fails its
  // own wait.
  p.LocalType("\x1b[B");
  EXPECT_TRUE(p.WaitUntil([&] { return selected() == 2; }, "second item after ESC [ B"));
  p.LocalType("\x1bOB");
  EXPECT_TRUE(p.WaitUntil([&] { return selected() == 3; }, "third item after ESC O B"));
  p.LocalType("\x1b[A");
  EXPECT_TRUE(p.WaitUntil([&] { return selected() == 2; }, "second item after ESC [ A"));
  p.LocalType("\x1bOA");
  EXPECT_TRUE(p.WaitUntil([&] { return selected() == 1; }, "first item after ESC O A"));
  p.LocalKey(Key::kEscape);
  const ExitStatus status = p.WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
}

TEST_F(ManagerTest, AListOfFiveUpOnTheFirstAndPgDnNearTheEnd) {
  WriteRecords(File("BANKINFO.DAT"), NumberedAccounts(5));
  PtyProgram& p = Start();
  OpenEditor(1, "User Editor");
  EXPECT_EQ(Screen().Row(4), " USER 01                 Town                              10           0   No");
  EXPECT_EQ(Screen().Row(8).substr(0, 8), " USER 05");
  EXPECT_EQ(Screen().Row(9), "");
  EXPECT_EQ(CurrentLine(), "USER 01");
  // Up on the first record must do nothing, or Down would not end on USER 02.
  p.LocalKey(Key::kUp);
  p.LocalKey(Key::kDown);
  EXPECT_TRUE(WaitForCurrent("USER 02"));
  // A full page would go far past the fifth record; the move stops on the last one.
  p.LocalKey(Key::kPageDown);
  EXPECT_TRUE(WaitForCurrent("USER 05"));
  // One step up gives USER 04, which shows that the position kept was really the last record and
  // not one beyond it.
  p.LocalKey(Key::kUp);
  EXPECT_TRUE(WaitForCurrent("USER 04"));
  Quit();
}

TEST_F(ManagerTest, PgDnScrollsAndStopsOnTheLastRecord) {
  WriteRecords(File("BANKINFO.DAT"), NumberedAccounts(25));
  PtyProgram& p = Start();
  OpenEditor(1, "User Editor");
  p.LocalKey(Key::kPageDown);
  // A page is 19 records, so 1 + 19 = 20. The list scrolls just far enough to have that record on
  // row 22, which puts 20 - 18 = 2 on row 4.
  EXPECT_TRUE(WaitForCurrent("USER 20"));
  EXPECT_TRUE(Shows(4, 2, 8, "USER 02"));
  p.LocalKey(Key::kPageDown);
  // 20 + 19 = 39 is cut to 25, and the top line becomes 25 - 18 = 7. The window stays full, with
  // no blank lines after the last record.
  EXPECT_TRUE(WaitForCurrent("USER 25"));
  EXPECT_TRUE(Shows(4, 2, 8, "USER 07"));
  EXPECT_TRUE(Shows(22, 2, 8, "USER 25"));
  EXPECT_EQ(Screen().Row(23), "");
  Quit();
}

TEST_F(ManagerTest, ALowerCaseSearchFindsAnUpperCaseNameAndAFailedOneEndsOnTheLast) {
  std::vector<BankAccount> accounts = NumberedAccounts(6);
  accounts[3].userName = "JOHN SMITHERS";
  // The changed name needs a new seal; with the old one the editor would refuse to open, as in
  // ABrokenSealBlocksTheUserEditor.
  WriteRecords(File("BANKINFO.DAT"), Sealed(accounts));
  PtyProgram& p = Start();
  OpenEditor(1, "User Editor");
  p.LocalType("f");
  EXPECT_TRUE(p.WaitForLocalText("Enter search string:"));
  // Matches inside the name, not just at its beginning.
  p.LocalType("smi");
  p.LocalKey(Key::kEnter);
  EXPECT_TRUE(WaitForCurrent("JOHN SM"));
  p.LocalType("F");
  EXPECT_TRUE(p.WaitForLocalText("Enter search string: smi"));
  // The field still holds the last search. Ctrl-Y (0x19) empties it, so that the search is for
  // "nobody" alone.
  p.LocalType("\x19nobody");
  p.LocalKey(Key::kEnter);
  EXPECT_TRUE(WaitForCurrent("USER 06"));
  EXPECT_TRUE(p.WaitForLocalText("User Editor"));
  Quit();
}

TEST_F(ManagerTest, RaisingTimeBankedWritesOneCorrectionAndASealThatVerifies) {
  std::vector<BankAccount> accounts = NumberedAccounts(2);
  accounts[1].timeBanked = 100;
  accounts[1].kbBanked = 70;
  WriteRecords(File("BANKINFO.DAT"), Sealed(accounts));
  // Starts empty, so whatever is in it afterwards comes from this one edit.
  WriteFileBytes(File("PASSBOOK.DAT"), {});
  PtyProgram& p = Start();
  OpenEditor(1, "User Editor");
  p.LocalKey(Key::kDown);
  EXPECT_TRUE(WaitForCurrent("USER 02"));
  p.LocalKey(Key::kEnter);
  EXPECT_TRUE(p.WaitForLocalText("Time Banked: 100"));
  p.LocalKey(Key::kDown);
  p.LocalKey(Key::kDown);
  // Row 13 with the cursor at column 31 means the field begins at column 28 and its three digits
  // are behind the cursor. The keys that follow would change another field if they were sent from
  // elsewhere.
  EXPECT_TRUE(p.WaitUntil([&] { return Screen().CursorRow() == 13 && Screen().CursorCol() == 31; },
                          "cursor after 100"));
  for (int i = 0; i < 3; ++i) p.LocalKey(Key::kBackspace);
  p.LocalType("150");
  EXPECT_TRUE(p.WaitForLocalText("Time Banked: 150"));
  p.LocalKey(Key::kEscape);
  EXPECT_TRUE(Shows(5, 50, 61, "         150"));
  EXPECT_TRUE(p.WaitUntil([&] { return !Screen().Contains("Time Banked:"); }, "form closed"));
  Quit();

  const Bytes passbook = Read("PASSBOOK.DAT");
  ASSERT_EQ(passbook.size(), 60u);
  // The name is stored as a length byte followed by its characters.
  EXPECT_EQ(std::string(passbook.begin() + 1, passbook.begin() + 1 + passbook[0]), "USER 02");
  EXPECT_EQ(passbook[35], 3);
  // 50 is the change, 150 - 100. 70 and 100 are the KB and time balances as they stood before the
  // edit.
  EXPECT_EQ(PassbookAmountsAt(passbook, 0), (PassbookAmounts{0, 0, 0, 50, 70, 100}));
  const Bytes bank = Read("BANKINFO.DAT");
  ASSERT_EQ(bank.size(), 2 * kAccount);
  EXPECT_EQ(I32At(bank, kAccount + 266), 150);
  // The subspan picks the second record, as the seal is checked over one record of 1313 bytes.
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(std::span<const std::uint8_t>(bank).subspan(kAccount, kAccount)));
}

TEST_F(ManagerTest, EmptyingANumberFieldStoresZero) {
  std::vector<BankAccount> accounts = NumberedAccounts(1);
  accounts[0].kbBanked = 500;
  WriteRecords(File("BANKINFO.DAT"), Sealed(accounts));
  PtyProgram& p = Start();
  OpenEditor(1, "User Editor");
  p.LocalKey(Key::kEnter);
  EXPECT_TRUE(p.WaitForLocalText("KB Banked  : 500"));
  p.LocalKey(Key::kUp);  // wraps to the host user, then the penalty field, then up the right column
  for (int i = 0; i < 6; ++i) p.LocalKey(Key::kUp);
  // The field begins at column 54, so the cursor stands at 57 after "500".
  EXPECT_TRUE(p.WaitUntil([&] { return Screen().CursorRow() == 13 && Screen().CursorCol() == 57; },
                          "cursor after 500"));
  p.LocalType("\x19");
  p.LocalKey(Key::kEnter);
  // The blank after the 0 matters: it shows that no further digit is left in the field.
  EXPECT_TRUE(p.WaitForLocalText("KB Banked  : 0 "));
  p.LocalKey(Key::kEscape);
  EXPECT_TRUE(p.WaitUntil([&] { return !Screen().Contains("KB Banked  :"); }, "form closed"));
  Quit();
  const Bytes bank = Read("BANKINFO.DAT");
  ASSERT_EQ(bank.size(), kAccount);
  // KB Banked follows the four bytes of the banked time: 266 + 4 = 270.
  EXPECT_EQ(I32At(bank, 270), 0);
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(bank));
}

TEST_F(ManagerTest, DelOnRecordThreeOfTen) {
  WriteRecords(File("BANKINFO.DAT"), NumberedAccounts(10));
  PtyProgram& p = Start();
  OpenEditor(1, "User Editor");
  p.LocalKey(Key::kDown);
  p.LocalKey(Key::kDown);
  EXPECT_TRUE(WaitForCurrent("USER 03"));
  p.LocalKey(Key::kDelete);
  EXPECT_TRUE(p.WaitForLocalText("Delete the account of USER 03? (Y/N)"));
  p.LocalType("y");
  // The records after the deleted one move up, so the highlight stays on its row and now marks
  // USER 04. Row 12 holds the ninth and last record, and the row under it has to be cleared.
  EXPECT_TRUE(WaitForCurrent("USER 04"));
  EXPECT_TRUE(Shows(12, 2, 8, "USER 10"));
  EXPECT_TRUE(ShowsRow(13, ""));
  Quit();
  const Bytes bank = Read("BANKINFO.DAT");
  ASSERT_EQ(bank.size(), 9 * kAccount);
  // The third record now begins with the fourth account's name: offset 2 * 1313 is its length
  // byte, and the seven characters follow.
  EXPECT_EQ(std::string(bank.begin() + 2 * kAccount + 1, bank.begin() + 2 * kAccount + 8), "USER 04");
  EXPECT_FALSE(FileExists(File("$$TMP$$.$$$")));
}

TEST_F(ManagerTest, ABrokenSealBlocksTheUserEditor) {
  WriteRecords(File("BANKINFO.DAT"), NumberedAccounts(3));
  Bytes bank = Read("BANKINFO.DAT");
  // Changed after the records were sealed, so the third seal no longer fits its record although
  // the file still has its full length. One bad record out of three is enough to close the editor.
  bank[2 * kAccount + 5] ^= 0x20;  // a letter of the third name
  WriteFileBytes(File("BANKINFO.DAT"), bank);
  PtyProgram& p = Start();
  // The message stands in the bottom line in place of the editor's name, and no list is drawn.
  OpenEditor(1, " Error in userfile, run Vaulteron to correct.");
  EXPECT_EQ(Screen().Row(4), "");
  EXPECT_EQ(Screen().CellAt(2, 25).background, 1);
  // A key leads from the message straight back to the menu, so one Esc is left to send and Quit
  // would be one too many.
  p.LocalType(" ");
  EXPECT_TRUE(p.WaitForLocalText("Vaulteron v2.00a"));
  p.LocalKey(Key::kEscape);
  EXPECT_EQ(p.WaitForExit().code, 0);
  // The manager reports the damage but leaves the file byte for byte as it was.
  EXPECT_EQ(Read("BANKINFO.DAT"), bank);
}

TEST_F(ManagerTest, InvestmentProjectionOfOneHundredAtTenPercentForThreeDays) {
  WriteRecords(File("INVEST.DAT"), Sealed(std::vector<Investment>{AlicesTimeInvestment()}));
  const Bytes before = Read("INVEST.DAT");
  PtyProgram& p = Start();
  OpenEditor(2, "Investment Editor");
  EXPECT_EQ(Screen().RowSpan(4, 2, 9), "ALICE   ");
  EXPECT_EQ(Screen().RowSpan(4, 75, 78), " 10%");
  p.LocalKey(Key::kEnter);
  // The interest is compounded daily: 100, 110, 121, 133.1, shown as 133. Simple interest would
  // give 130.
  EXPECT_TRUE(Shows(12, 15, 66, "Int. Rate  : 10 %         Returns    : (        133)"));
  p.LocalKey(Key::kEscape);
  EXPECT_TRUE(p.WaitUntil([&] { return !Screen().Contains("Returns"); }, "form closed"));
  Quit();
  const Bytes after = Read("INVEST.DAT");
  ASSERT_EQ(after.size(), 133u);
  // Looking at the form and leaving it must not alter the investment. The last 7 of the 133 bytes
  // are not compared; the seal has to verify instead.
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 126), Bytes(before.begin(), before.begin() + 126));
  EXPECT_TRUE(RecordSealVerifies<Investment>(after));
}

TEST_F(ManagerTest, ChequeCurrencyKeys) {
  WriteRecords(File("CHEQUES.DAT"), Sealed(std::vector<Cheque>{BobsChequeToCarol()}));
  PtyProgram& p = Start();
  OpenEditor(3, "Cheque Editor");
  EXPECT_EQ(Screen().Row(4), " BOB                     CAROL                          1,500 KB  Jan 01, 1995");
  p.LocalKey(Key::kEnter);
  EXPECT_TRUE(p.WaitForLocalText("Currency   : Kilobytes"));
  p.LocalKey(Key::kUp);  // wraps to the currency
  EXPECT_TRUE(p.WaitUntil([&] { return Screen().CellAt(54, 13).background == 1; }, "currency field"));
  // K and M do not choose the currency of that name. Either letter, in either case, or a space
  // switches to the other one: K turns Kilobytes into Minutes, m turns it back, and the space
  // gives Minutes again.
  p.LocalType("K");
  EXPECT_TRUE(p.WaitForLocalText("Currency   : Minutes"));
  p.LocalType("m");
  EXPECT_TRUE(p.WaitForLocalText("Currency   : Kilobytes"));
  p.LocalType(" ");
  // Padded to the nine characters of "Kilobytes", so that a leftover of the longer word would be
  // noticed.
  EXPECT_TRUE(Shows(13, 54, 62, "Minutes  "));
  p.LocalKey(Key::kEscape);
  EXPECT_TRUE(p.WaitUntil([&] { return !Screen().Contains("Currency"); }, "form closed"));
  EXPECT_TRUE(p.WaitForLocalText("1,500 Min"));
  Quit();
  const Bytes after = Read("CHEQUES.DAT");
  ASSERT_EQ(after.size(), 167u);
  // Byte 97 of the record holds the currency, 1 for minutes.
  EXPECT_EQ(after[97], 1);
  EXPECT_TRUE(RecordSealVerifies<Cheque>(after));
}

TEST_F(ManagerTest, MessageColourCodesAndPageWait) {
  // A backquote and a letter set the colour of what follows and take up no columns: N gives colour
  // 15, B colour 1.
  std::vector<std::string> lines = {"`NWhite `Bblue"};
  for (int i = 1; i <= 25; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "w%02d", i);
    // 3 + 72 + 1 = 76 characters, so two of these words can never share a row of 80.
    lines.push_back(std::string(word) + std::string(72, 'x') + " ");  // one word a row
  }
  WriteMessageBase(dir_.Path(), {{Header("Vaulteron Insurance", "DAVE", "Coverage"), lines}});
  PtyProgram& p = Start();
  OpenEditor(4, "Message Viewer");
  EXPECT_TRUE(ShowsRow(4, " Vaulteron Insurance      DAVE                     Coverage                No"));
  p.LocalKey(Key::kEnter);
  EXPECT_TRUE(p.WaitForLocalText("[Vaulteron Insurance -> DAVE]: Coverage"));
  // The coloured line is on row 4 and w01 on row 5, so w18 lands on row 22, the last of the 19
  // text rows.
  EXPECT_TRUE(Shows(22, 1, 4, " w18"));
  const TermScreen& s = Screen();
  EXPECT_EQ(s.RowSpan(4, 1, 11), " White blue");
  EXPECT_EQ(s.CellAt(2, 4).foreground, 15);
  EXPECT_EQ(s.CellAt(8, 4).foreground, 1);
  EXPECT_EQ(s.CellAt(2, 1).foreground, 1);   // "[" in blue
  EXPECT_EQ(s.CellAt(23, 1).foreground, 9);  // " -> " in light blue
  EXPECT_EQ(s.RowSpan(22, 1, 4), " w18");     // the 19th row: the view waits
  EXPECT_FALSE(s.Contains("w19"));
  p.LocalType(" ");
  // The second page begins with w19 on row 5, and w25 follows six rows further down.
  EXPECT_TRUE(Shows(11, 1, 4, " w25"));
  EXPECT_TRUE(Shows(5, 1, 4, " w19"));
  EXPECT_TRUE(ShowsRow(4, ""));
  p.LocalType(" ");
  const std::string line = " Vaulteron Insurance      DAVE                     Coverage                No";
  EXPECT_TRUE(p.WaitUntil([&] { return Screen().Row(4) == line; }, "the list back"));
  EXPECT_EQ(Screen().Row(1).substr(0, 7), " Sender");
  Quit();
}

TEST_F(ManagerTest, DelTwiceOnAMessageLeavesTheMarkAsItWas) {
  WriteMessageBase(dir_.Path(), {{Header("A", "B", "One"), {"x"}}, {Header("C", "D", "Two"), {"y"}}});
  const Bytes before = Read("VXMSGHDR.DAT");
  PtyProgram& p = Start();
  OpenEditor(4, "Message Viewer");
  p.LocalKey(Key::kDown);
  EXPECT_TRUE(WaitForCurrent("C      "));
  p.LocalKey(Key::kDelete);
  EXPECT_TRUE(p.WaitUntil([&] { return Screen().RowSpan(5, 76, 78) == "Yes"; }, "marked"));
  // A header takes 129 bytes with its deletion mark at offset 120, so this is the second message's
  // mark. It is read while the list is still open: the key itself stores the mark, not leaving the
  // viewer.
  EXPECT_EQ(Read("VXMSGHDR.DAT")[129 + 120], 1);
  p.LocalKey(Key::kDelete);
  EXPECT_TRUE(p.WaitUntil([&] { return Screen().RowSpan(5, 76, 78) == "No "; }, "unmarked"));
  Quit();
  // The second Del must restore the whole file, the other header included.
  EXPECT_EQ(Read("VXMSGHDR.DAT"), before);
}

// Without VXMSGTXT.DAT the door leaves the messages undelivered; the viewer
// shows the header with a note instead of ending, and goes on.
TEST_F(ManagerTest, AMissingMessageTextShowsTheHeaderWithANote) {
  WriteMessageBase(dir_.Path(), {{Header("A", "B", "One"), {"x"}}});
  // An ASSERT, because with the text file still in place the rest of the test would show nothing
  // about its absence.
  ASSERT_EQ(::unlink(File("VXMSGTXT.DAT").c_str()), 0);
  PtyProgram& p = Start(true);
  OpenEditor(4, "Message Viewer");
  p.LocalKey(Key::kEnter);
  EXPECT_TRUE(p.WaitForLocalText("[A -> B]: One"));
  EXPECT_TRUE(p.WaitForLocalText("(VXMSGTXT.DAT not found: the text of this message is not there)"));
  p.LocalType(" ");
  EXPECT_TRUE(p.WaitUntil([&] { return Screen().Row(1).substr(0, 7) == " Sender"; }, "the list back"));
  EXPECT_TRUE(p.Running());
  Quit();
  // Looking for the text must not create an empty file in its place.
  EXPECT_FALSE(FileExists(File("VXMSGTXT.DAT")));
}

}  // namespace
}  // namespace harness
