// The main menu and the list browser on the cell model, keys from a script.
#include "datafile-manager/editors.h"
#include "datafile-manager/keys.h"
#include "datafile-manager/list_browser.h"
#include "datafile-manager/main_menu.h"
#include "datafile-manager/screen_kit.h"
#include "dfm/dfm_fixture.h"

namespace dfm::testing {
namespace {

using MenuTest = ManagerScreenTest;

// Returns the number (1 to 4) of the menu row drawn in attribute 31, or 0 if there is none, and
// checks on the way that the other rows have the normal attribute 15.
int SelectedItem(const platform::TextScreen::State& s) {
  int selected = 0;
  for (int row = 11; row <= 14; ++row) {
    if (AttrOf(s, 30, row) == 31) selected = row - 10;
    else EXPECT_EQ(AttrOf(s, 30, row), 15);
  }
  return selected;
}

TEST_F(MenuTest, MainScreenAndMovesWithoutWrap) {
  Keys().Extended(kScanUp);
  Keys().Extended(kScanDown);
  Keys().Extended(kScanDown, 4);
  Keys().Extended(kScanUp);
  Keys().Type("\x1b");
  RunMainMenu();
  // One shot is taken for each key the program waits for, so shot i shows the screen just before
  // key i is read. The eight keys include the closing Esc.
  ASSERT_EQ(Shots().size(), 8u);
  const auto& s = Shots()[0];
  EXPECT_EQ(RowOf(s, 1).substr(0, 50), " Vaulteron Datafile Manager                       ");
  EXPECT_EQ(AttrOf(s, 2, 1), 15);
  // The line fills 79 columns and leaves the last one blank.
  EXPECT_EQ(RowOf(s, 2), std::string(79, '\xC4') + " ");
  EXPECT_EQ(AttrOf(s, 79, 2), 1);
  EXPECT_EQ(RowOf(s, 3).substr(0, 28), std::string(28, '\xB0'));
  EXPECT_EQ(AttrOf(s, 1, 3), 7);
  EXPECT_EQ(RowOf(s, 24).substr(0, 79), std::string(79, '\xC4'));
  EXPECT_EQ(RowOf(s, 25), " Up/Down Move" + std::string(49, ' ') + "Vaulteron v2.00a  ");
  EXPECT_EQ(AttrOf(s, 1, 25), 31);
  // The initial letter of a key name has its own attribute while the rest of the help line stays
  // at 31.
  EXPECT_EQ(AttrOf(s, 2, 25), 23);  // U of Up
  EXPECT_EQ(AttrOf(s, 4, 25), 31);  // the slash
  EXPECT_EQ(AttrOf(s, 5, 25), 23);  // D of Down
  // Text positions count from 0 but AttrOf counts columns from 1, so offset 28 here is column 29
  // below.
  EXPECT_EQ(RowOf(s, 10).substr(28, 22), "\xDA" + std::string(20, '\xC4') + "\xBF");
  EXPECT_EQ(RowOf(s, 15).substr(28, 22), "\xC0" + std::string(20, '\xC4') + "\xD9");
  EXPECT_EQ(AttrOf(s, 29, 10), 1);
  EXPECT_EQ(RowOf(s, 11).substr(28, 22), "\xB3 User Editor        \xB3");
  EXPECT_EQ(RowOf(s, 14).substr(29, 20), " Message Viewer     ");
  // Up on the first item changes nothing. The five Downs reach item 4 after three and stay there,
  // and the last Up leads to 3.
  const int expected[] = {1, 1, 2, 3, 4, 4, 4, 3};
  for (std::size_t i = 0; i < Shots().size(); ++i) EXPECT_EQ(SelectedItem(Shots()[i]), expected[i]) << i;
}

TEST_F(MenuTest, AnEditorWithoutItsFileShowsTheEmptyMessageAndTheMenuComesBack) {
  Keys().Extended(kScanDown);
  Keys().Type("\r");  // Investment Editor: no INVEST.DAT
  Keys().Type("x");   // the key after the message
  Keys().Type("\x1b");
  RunMainMenu();
  // The message waits for a key of its own: shot 2 is taken while it stands on the screen, and the
  // "x" that ends it is not acted on by the menu.
  ASSERT_EQ(Shots().size(), 4u);
  EXPECT_EQ(RowOf(Shots()[2], 25).substr(0, 27), " No investments available. ");
  EXPECT_EQ(AttrOf(Shots()[2], 1, 25), 31);
  EXPECT_EQ(AttrOf(Shots()[2], 70, 25), 31);
  // The list's column header is already drawn when the message appears, even though there is no
  // record to list.
  EXPECT_EQ(RowOf(Shots()[2], 1).substr(0, 10), " User Name");
  // The first and last rows must equal those of the first shot, which shows that the menu screen
  // was drawn again after the editor.
  EXPECT_EQ(RowOf(Shots()[3], 1), RowOf(Shots()[0], 1));
  EXPECT_EQ(RowOf(Shots()[3], 25), RowOf(Shots()[0], 25));
  // The selection is kept across the editor, so the menu returns to the second item.
  EXPECT_EQ(SelectedItem(Shots()[3]), 2);
}

using ListTest = ManagerScreenTest;

// The record number whose line is drawn as the current one, from the screen.
std::string CurrentLine(const platform::TextScreen::State& s) {
  std::string found;
  // The page takes rows 4 to 22. Seven characters from column 2 are enough for "USER 01"; without
  // a highlighted row the result is empty.
  for (int row = 4; row <= 22; ++row)
    if (AttrOf(s, 2, row) == 31) found = RowOf(s, row).substr(1, 7);
  return found;
}

TEST_F(ListTest, FiveRecordsUpOnTheFirstDownOnTheLast) {
  WriteFileOf("BANKINFO.DAT", NumberedAccounts(5));
  Keys().Extended(kScanUp);
  Keys().Extended(kScanDown, 6);
  Keys().Type("\x1b");
  UserEditor();
  // One Up, six Downs and Esc make eight shots. Shot 5 follows the fourth Down, which reaches
  // record 5; the two further Downs must not move it.
  ASSERT_EQ(Shots().size(), 8u);
  const auto& s = Shots()[0];
  const std::string header = " User Name               User Location            Time        KB           Rob";
  EXPECT_EQ(RowOf(s, 1), header + std::string(80 - header.size(), ' '));
  EXPECT_EQ(AttrOf(s, 2, 1), 15);
  const std::string help = RowOf(s, 25);
  EXPECT_EQ(help.substr(0, 14), " \x11\xC4\xD9 Edit  Del");
  EXPECT_EQ(help.substr(help.size() - 13), "User Editor  ");
  EXPECT_EQ(RowOf(s, 4), " USER 01                 Town                              10           0   No  ");
  for (int row = 5; row <= 8; ++row) EXPECT_EQ(RowOf(s, row).substr(1, 5), "USER ");
  // The rows below the last record stay blank.
  EXPECT_EQ(RowOf(s, 9), std::string(80, ' '));
  EXPECT_EQ(AttrOf(s, 2, 4), 31);
  // The bar of the current line reaches to column 79, beyond the text itself.
  EXPECT_EQ(AttrOf(s, 79, 4), 31);
  EXPECT_EQ(AttrOf(s, 2, 5), 7);
  EXPECT_EQ(CurrentLine(Shots()[1]), "USER 01");
  EXPECT_EQ(CurrentLine(Shots()[4]), "USER 04");
  EXPECT_EQ(CurrentLine(Shots()[5]), "USER 05");
  EXPECT_EQ(CurrentLine(Shots()[6]), "USER 05");
  EXPECT_EQ(CurrentLine(Shots()[7]), "USER 05");
}

TEST_F(ListTest, PageMovesScrollTheListAndStopAtTheEnds) {
  WriteFileOf("BANKINFO.DAT", NumberedAccounts(30));
  Keys().Extended(kScanPgDn);
  Keys().Extended(kScanPgDn);
  Keys().Extended(kScanPgUp);
  Keys().Extended(kScanHome);
  Keys().Extended(kScanEnd);
  Keys().Type("\x1b");
  UserEditor();
  // Six keys give six shots: a page move runs to its end without waiting for a key in between.
  ASSERT_EQ(Shots().size(), 6u);
  EXPECT_EQ(CurrentLine(Shots()[1]), "USER 20");
  // Record 20 has come in on the last line, so the page has scrolled by one and not by a whole
  // page.
  EXPECT_EQ(RowOf(Shots()[1], 4).substr(1, 7), "USER 02");
  EXPECT_EQ(RowOf(Shots()[1], 23), std::string(80, ' '));
  EXPECT_EQ(CurrentLine(Shots()[2]), "USER 30");  // PgDn near the end stops on the last
  EXPECT_EQ(RowOf(Shots()[2], 4).substr(1, 7), "USER 12");
  EXPECT_EQ(RowOf(Shots()[2], 22).substr(1, 7), "USER 30");
  EXPECT_EQ(CurrentLine(Shots()[3]), "USER 11");
  // PgUp goes from 30 to 11, one line above the page of 12 to 30, so the page becomes 11 to 29.
  EXPECT_EQ(RowOf(Shots()[3], 4).substr(1, 7), "USER 11");
  EXPECT_EQ(RowOf(Shots()[3], 22).substr(1, 7), "USER 29");
  EXPECT_EQ(RowOf(Shots()[3], 23), std::string(80, ' '));
  EXPECT_EQ(CurrentLine(Shots()[4]), "USER 01");
  EXPECT_EQ(RowOf(Shots()[4], 22).substr(1, 7), "USER 19");
  EXPECT_EQ(CurrentLine(Shots()[5]), "USER 30");
}

// Counts how many records are read for each key, so that a jump through 2000 records costs no more
// than the page it ends on.
TEST_F(ListTest, LongMovesReadTheirLastPageOnlyAndAOneLineScrollOneRecord) {
  std::vector<BankAccount> accounts = NumberedAccounts(2000);
  accounts[1500].userName = "JOHN SMITHERS";
  WriteFileOf("BANKINFO.DAT", Sealed(accounts));
  // The search text outlives an editor, so what an earlier run left there has to be removed before
  // the prompt is used.
  SearchText().clear();
  Keys().Extended(kScanEnd);
  Keys().Extended(kScanHome);
  Keys().Extended(kScanDown, 19);  // the 19th scrolls by one line
  Keys().Extended(kScanUp, 19);    // back to the first line, the 19th scrolls back
  Keys().Extended(kScanPgDn);
  Keys().Extended(kScanPgUp);
  Keys().Type("fsmi\r");
  Keys().Type("\x1b");
  // The read counter is not assumed to start at zero; only differences to this value are checked.
  const std::uint64_t before = ListRecordReads();
  UserEditor();
  const auto& s = Shots();
  const auto& reads = Keys().readsAtShot;
  // The first list, End and Home, 19 Downs, 19 Ups, PgDn and PgUp, then the five keys of the
  // search: 48 shots. The index of a shot below follows from this sum.
  ASSERT_EQ(s.size(), 1u + 2 + 19 + 19 + 2 + 5);
  EXPECT_EQ(reads[0] - before, 19u);  // the first page
  EXPECT_EQ(AttrOf(s[1], 2, 22), 31);
  EXPECT_EQ(RowOf(s[1], 22).substr(1, 9), "USER 2000");
  // The last page holds 19 records, 1982 to 2000.
  EXPECT_EQ(RowOf(s[1], 4).substr(1, 9), "USER 1982");
  EXPECT_EQ(reads[1] - reads[0], 19u);
  EXPECT_EQ(CurrentLine(s[2]), "USER 01");
  EXPECT_EQ(reads[2] - reads[1], 19u);
  // Shots 3 to 20 follow the first 18 Downs, which stay on the page and so need no new record.
  for (std::size_t i = 3; i < 3 + 18; ++i) EXPECT_EQ(reads[i], reads[i - 1]) << i;  // within the page
  EXPECT_EQ(CurrentLine(s[21]), "USER 20");
  EXPECT_EQ(RowOf(s[21], 4).substr(1, 7), "USER 02");
  EXPECT_EQ(RowOf(s[21], 22).substr(1, 7), "USER 20");
  // The 19th Down moves the page from 1-19 to 2-20; just record 20 is missing.
  EXPECT_EQ(reads[21] - reads[20], 1u);
  EXPECT_EQ(reads[39], reads[21]);  // 18 lines up within the page
  EXPECT_EQ(CurrentLine(s[40]), "USER 01");
  EXPECT_EQ(RowOf(s[40], 4).substr(1, 7), "USER 01");
  EXPECT_EQ(RowOf(s[40], 22).substr(1, 7), "USER 19");
  EXPECT_EQ(reads[40] - reads[39], 1u);
  EXPECT_EQ(CurrentLine(s[41]), "USER 20");
  // An upper bound and not an exact number: the old and new pages share all but one record, so
  // fewer reads than a full page are also accepted.
  EXPECT_LE(reads[41] - reads[40], 19u);
  EXPECT_EQ(CurrentLine(s[42]), "USER 01");
  EXPECT_LE(reads[42] - reads[41], 19u);
  // The search reads from the cursor to the match, then the page it ends on.
  EXPECT_EQ(CurrentLine(s[47]), "JOHN SM");
  // The match is record 1501. The search comes from above, so it is found on the last line of its
  // page.
  EXPECT_EQ(RowOf(s[47], 22).substr(1, 7), "JOHN SM");
  EXPECT_LE(reads[47] - reads[46], 2000u + 19u);
}

TEST_F(ListTest, SearchIgnoresLetterCaseStaysOnAFindAndEndsOnTheLastRecord) {
  std::vector<BankAccount> accounts = NumberedAccounts(6);
  accounts[3].userName = "JOHN SMITHERS";
  accounts[3].userLocation = "Zedland";
  WriteFileOf("BANKINFO.DAT", Sealed(accounts));
  SearchText().clear();
  Keys().Type("fsmi\r");
  // The search begins at the current record, so repeating it stays on JOHN SMITHERS and does not
  // run on to the end.
  Keys().Type("F\r");            // the same text again
  // Ctrl-Y empties the field first, which otherwise still offers "smi".
  Keys().Type("f\x19zed\r");     // only the name is searched, not the location
  Keys().Type("\x1b");
  UserEditor();
  // Shots: list, prompt + 3 letters, found, prompt, found, prompt, Ctrl-Y + 3 letters, end.
  ASSERT_EQ(Shots().size(), 14u);
  EXPECT_EQ(RowOf(Shots()[1], 25).substr(0, 22), "Enter search string:  ");
  EXPECT_EQ(AttrOf(Shots()[1], 1, 25), 31);
  EXPECT_EQ(RowOf(Shots()[4], 25).substr(0, 25), "Enter search string: smi ");
  // The match is record 4, already on the page, so the list does not scroll.
  EXPECT_EQ(RowOf(Shots()[5], 4).substr(1, 7), "USER 01");
  EXPECT_EQ(RowOf(Shots()[5], 25).substr(0, 5), " \x11\xC4\xD9 ");
  EXPECT_EQ(CurrentLine(Shots()[5]), "JOHN SM");
  EXPECT_EQ(RowOf(Shots()[6], 25).substr(0, 25), "Enter search string: smi ");
  EXPECT_EQ(CurrentLine(Shots()[7]), "JOHN SM");
  // "zed" occurs in the location alone, so the search finds nothing and ends on the last record.
  EXPECT_EQ(CurrentLine(Shots()[13]), "USER 06");
  EXPECT_EQ(SearchText(), "zed");
}

TEST_F(ListTest, TheCursorShapeFollowsTheInsertStateWhichTheProgramKeeps) {
  WriteFileOf("BANKINFO.DAT", NumberedAccounts(2));
  SearchText() = "ab";
  // The state is shared by the whole program, so the test sets its own start value.
  InsertOn() = true;
  Keys().Type("f");
  Keys().Extended(kScanHome);
  Keys().Extended(kScanIns);
  Keys().Type("X\r");
  Keys().Type("f");
  Keys().Extended(kScanIns);
  Keys().Type("\r\x1b");
  UserEditor();
  ASSERT_EQ(Shots().size(), 9u);
  EXPECT_FALSE(Shots()[1].cursorLarge);  // insert on at start
  EXPECT_FALSE(Shots()[2].cursorLarge);
  EXPECT_TRUE(Shots()[3].cursorLarge);   // Ins: overwrite
  EXPECT_TRUE(Shots()[4].cursorLarge);
  // Home has put the cursor on the "a", and overwriting replaces it; in insert mode the field
  // would read "Xab".
  EXPECT_EQ(RowOf(Shots()[4], 25).substr(21, 3), "Xb ");
  EXPECT_FALSE(Shots()[5].cursorVisible);  // the list hides the cursor while it waits
  EXPECT_TRUE(Shots()[6].cursorLarge);     // the state is kept into the next field
  EXPECT_FALSE(Shots()[7].cursorLarge);
  // Ins was pressed twice, once in each prompt, so the state is back where it began.
  EXPECT_TRUE(InsertOn());
}

TEST_F(ListTest, TheSearchTextIsOfferedAgainInTheNextEditor) {
  WriteFileOf("BANKINFO.DAT", NumberedAccounts(2));
  // Stands for the text a previous editor left behind. Enter accepts it as offered, and Esc then
  // leaves the list.
  SearchText() = "needle";
  Keys().Type("f\r\x1b");
  UserEditor();
  EXPECT_EQ(RowOf(Shots()[1], 25).substr(0, 28), "Enter search string: needle ");
}

}  // namespace
}  // namespace dfm::testing
