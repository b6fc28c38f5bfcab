// The investment and cheque editors and the message viewer on the cell model.
#include "common/real6.h"
#include "common/records/cheque.h"
#include "common/records/investment.h"
#include "common/records/message_header.h"
#include "datafile-manager/editors.h"
#include "datafile-manager/keys.h"
#include "datafile-manager/list_browser.h"
#include "dfm/dfm_fixture.h"

namespace dfm::testing {
namespace {

using InvestmentEditorTest = ManagerScreenTest;

// The help line of a list: the keys from column 1, the editor's name ending
// in column 79 (97 characters before the key-name switches are taken out).
std::string ListHelpRow(const std::string& action, const std::string& editor) {
  const std::string keys = " \x11\xC4\xD9 " + action + "  Del Delete  Find  PgUp/PgDn/Home/End/Up/Dn Move";
  // The padding brings keys and name to 78 columns; the two closing blanks complete the 80 of a
  // screen row.
  return keys + std::string(79 - keys.size() - editor.size() - 1, ' ') + editor + "  ";
}

Investment TimeInvestment() {
  Investment inv = AlicesTimeInvestment();
  // Two days left differ from the term of three, so the form's two day fields cannot be confused.
  inv.daysLeft = 2;
  return inv;
}

TEST_F(InvestmentEditorTest, ProjectionAndARateKeptUnlessEdited) {
  WriteFileOf("INVEST.DAT", Sealed(std::vector<Investment>{TimeInvestment()}));
  const harness::Bytes before = FileBytes("INVEST.DAT");
  // Enter opens the form, the first Esc leaves it and the second leaves the list, which gives the
  // three shots.
  Keys().Type("\r\x1b\x1b");
  InvestmentEditor();
  ASSERT_EQ(Shots().size(), 3u);
  EXPECT_EQ(RowOf(Shots()[0], 25), ListHelpRow("Edit", "Investment Editor"));
  EXPECT_EQ(RowOf(Shots()[0], 4).substr(1, 77),
            "ALICE                   100 Min                          2                10%");
  const auto& form = Shots()[1];
  // 100 minutes at 10% over the full term of 3 days make 133. The two days left would give 121, so
  // the projection uses the term.
  EXPECT_EQ(RowOf(form, 12).substr(14, 52), "Int. Rate  : 10 %         Returns    : (        133)");
  EXPECT_EQ(AttrOf(form, 54, 12), 1);
  EXPECT_EQ(AttrOf(form, 65, 12), 15);
  EXPECT_EQ(RowOf(form, 13).substr(14, 45), "Time Amount: 100          KB Amount  : 0     ");
  EXPECT_EQ(RowOf(form, 14).substr(14, 50), "Investd For: 3    Days    Days Left  : 2    Days  ");
  EXPECT_EQ(AttrOf(form, 69, 11), 8);  // shadow right of a 54-wide frame
  EXPECT_EQ(AttrOf(form, 15, 16), 8);

  const harness::Bytes after = FileBytes("INVEST.DAT");
  ASSERT_EQ(after.size(), 133u);
  // The rate's six bytes at offset 120 lie within the 126 compared. Leaving the form must not
  // write them again from the shown "10"; the bytes behind them are covered by the seal check that
  // follows.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 126, after.begin()));  // 0.10 kept
  EXPECT_TRUE(RecordSealVerifies<Investment>(after));
}

TEST_F(InvestmentEditorTest, TypingSevenInTheRateFieldStoresSevenPercent) {
  WriteFileOf("INVEST.DAT", Sealed(std::vector<Investment>{TimeInvestment()}));
  Keys().Type("\r");
  Keys().Extended(kScanDown);
  // Two backspaces remove the offered "10" before the 7 is typed.
  Keys().Type("\b\b7");
  Keys().Extended(kScanDown);
  Keys().Type("\x19\x1b\x1b");  // an emptied amount stores 0
  InvestmentEditor();
  const harness::Bytes after = FileBytes("INVEST.DAT");
  ASSERT_EQ(after.size(), 133u);
  // The six-byte real cannot hold 0.07 exactly, so the value is compared with a tolerance.
  EXPECT_NEAR(DecodeReal6(std::span<const std::uint8_t>(after).subspan(120, 6)), 0.07, 1e-12);
  // The time amount, which was 100, is at offset 104. Ctrl-Y emptied its field.
  EXPECT_EQ(I32At(after, 104), 0);
  EXPECT_TRUE(RecordSealVerifies<Investment>(after));
}

using ChequeEditorTest = ManagerScreenTest;

TEST_F(ChequeEditorTest, CurrencyKeysAndTheSavedSeal) {
  Cheque c = BobsChequeToCarol();
  c.memo = "rent";
  WriteFileOf("CHEQUES.DAT", Sealed(std::vector<Cheque>{c}));
  Keys().Type("\r");
  Keys().Extended(kScanUp);  // wraps to the currency
  // In the currency field k, m and the blank all do the same: they switch to the other currency.
  // The letter does not choose one, so "k" on Kilobytes gives Minutes.
  Keys().Type("km  \x1b\x1b");
  ChequeEditor();
  ASSERT_EQ(Shots().size(), 8u);
  EXPECT_EQ(RowOf(Shots()[0], 25), ListHelpRow("Edit", "Cheque Editor"));
  EXPECT_EQ(RowOf(Shots()[0], 4).substr(1, 77),
            "BOB                     CAROL                          1,500 KB  Jan 01, 1995");
  EXPECT_EQ(RowOf(Shots()[1], 13).substr(14, 48), "Amount     : 1,500        Currency   : Kilobytes");
  // The first entry is the field before a key was typed, the other four follow k, m and two
  // blanks. Four switches end where they began.
  const char* shown[] = {"Kilobytes", "Minutes  ", "Kilobytes", "Minutes  ", "Kilobytes"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(RowOf(Shots()[static_cast<std::size_t>(2 + i)], 13).substr(53, 9), shown[i]) << i;
    EXPECT_EQ(AttrOf(Shots()[static_cast<std::size_t>(2 + i)], 54, 13), 31);
  }
  const harness::Bytes after = FileBytes("CHEQUES.DAT");
  ASSERT_EQ(after.size(), 167u);
  // The even number of switches leaves the currency byte at 0, Kilobytes.
  EXPECT_EQ(after[97], 0);
  // The form shows the amount as 1,500, but it is stored as a plain number.
  EXPECT_EQ(I32At(after, 93), 1500);
  EXPECT_TRUE(RecordSealVerifies<Cheque>(after));
}

TEST_F(ChequeEditorTest, LeavingTheDateFieldLeavesNoTraceOfItsBlankedPlace) {
  Cheque c;
  c.sender = "BOB";
  c.date = "Sun, Jan 01, 1995";
  WriteFileOf("CHEQUES.DAT", Sealed(std::vector<Cheque>{c}));
  Keys().Type("\r");
  Keys().Extended(kScanUp, 2);  // the currency, then the date
  Keys().Extended(kScanDown);
  Keys().Type("\x1b\x1b");
  ChequeEditor();
  // Shots: list, sender, currency, date, currency, list.
  ASSERT_EQ(Shots().size(), 6u);
  // The active field is highlighted over 25 columns, more than the 17 characters of the date, so
  // blanks are coloured as well and have to be restored on leaving.
  for (int column = 28; column <= 52; ++column) EXPECT_EQ(AttrOf(Shots()[3], column, 15), 31) << column;
  const auto& onCurrency = Shots()[4];
  EXPECT_EQ(AttrOf(onCurrency, 54, 13), 31);
  // The check runs on to column 67, past the field's end at 52, so highlighting left anywhere on
  // the rest of the row is found too.
  for (int column = 28; column <= 67; ++column) EXPECT_NE(AttrOf(onCurrency, column, 15), 31) << column;
}

using MessageViewerTest = ManagerScreenTest;

// A backquote and a letter set the colour of the text after them: N gives 15, B 1, H 11 and P 9.
// The codes take no room on the screen.
TEST_F(MessageViewerTest, ColourCodesAndTheLineBreakCode) {
  WriteMessageBase("", {{Header("Vaulteron Insurance", "DAVE", "Insurance Coverage"),
                  {"`NWhite `Bblue", " and `Hmore`|next `Prow"}}});
  Keys().Type("\r\x1b\x1b");
  MessageViewer();
  ASSERT_EQ(Shots().size(), 3u);
  EXPECT_EQ(RowOf(Shots()[0], 25), ListHelpRow("View", "Message Viewer"));
  EXPECT_EQ(RowOf(Shots()[0], 4).substr(1, 77),
            "Vaulteron Insurance      DAVE                     Insurance Coverage      No ");
  const auto& view = Shots()[1];
  // In the title the brackets have attribute 1, the sender 15 and the arrow 9, which is what the
  // four columns checked below stand on.
  EXPECT_EQ(RowOf(view, 1).substr(0, 52), " [Vaulteron Insurance -> DAVE]: Insurance Coverage  ");
  EXPECT_EQ(AttrOf(view, 2, 1), 1);
  EXPECT_EQ(AttrOf(view, 3, 1), 15);
  EXPECT_EQ(AttrOf(view, 23, 1), 9);
  EXPECT_EQ(AttrOf(view, 30, 1), 1);
  // The two stored lines run on in one row: the end of a stored line does not break the text, the
  // "|" does.
  EXPECT_EQ(RowOf(view, 4).substr(0, 22), " White blue and more  ");
  EXPECT_EQ(AttrOf(view, 1, 4), 7);
  EXPECT_EQ(AttrOf(view, 2, 4), 15);   // W
  EXPECT_EQ(AttrOf(view, 8, 4), 1);    // b
  EXPECT_EQ(AttrOf(view, 17, 4), 11);  // m
  EXPECT_EQ(RowOf(view, 5).substr(0, 11), " next row  ");  // indented by one blank
  EXPECT_EQ(AttrOf(view, 7, 5), 9);
  EXPECT_EQ(RowOf(view, 3), std::string(80, ' '));
  // The list comes back as it was.
  EXPECT_EQ(RowOf(Shots()[2], 4), RowOf(Shots()[0], 4));
  EXPECT_EQ(RowOf(Shots()[2], 1), RowOf(Shots()[0], 1));
}

TEST_F(MessageViewerTest, ALongTextWaitsForAKeyWhenTheViewIsFull) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 25; ++i) {
    char word[128];
    // A word has 75 characters and a blank, so two do not fit in a row of 80 and every word takes
    // a row of its own.
    std::snprintf(word, sizeof word, "w%02d%s ", i, std::string(72, 'x').c_str());
    lines.push_back(word);  // one word of 76 characters a row
  }
  WriteMessageBase("", {{Header("A", "B", "Long"), lines}});
  // The first blank goes on from the full view, the second leaves the message, and Esc leaves the
  // list.
  Keys().Type("\r  \x1b");
  MessageViewer();
  ASSERT_EQ(Shots().size(), 4u);
  const auto& full = Shots()[1];
  EXPECT_EQ(RowOf(full, 4).substr(0, 4), " w01");
  // Rows 4 to 22 take 19 words. Row 23 stays blank while the view waits.
  EXPECT_EQ(RowOf(full, 22).substr(0, 4), " w19");
  EXPECT_EQ(RowOf(full, 23), std::string(80, ' '));
  const auto& next = Shots()[2];  // the view cleared, the text goes on
  EXPECT_EQ(RowOf(next, 4), std::string(80, ' '));
  // After the key the text goes on in row 5, not row 4, so the six remaining words end in row 10.
  EXPECT_EQ(RowOf(next, 5).substr(0, 4), " w20");
  EXPECT_EQ(RowOf(next, 10).substr(0, 4), " w25");
}

TEST_F(MessageViewerTest, DelSwitchesTheMarkAndTwiceLeavesItAsItWas) {
  WriteMessageBase("", {{Header("A", "B", "One"), {"x"}}, {Header("C", "D", "Two"), {"y"}}});
  const harness::Bytes before = FileBytes("VXMSGHDR.DAT");
  Keys().Extended(kScanDown);
  Keys().Extended(kScanDel);
  Keys().Extended(kScanDel);
  Keys().Type("\x1b");
  MessageViewer();
  ASSERT_EQ(Shots().size(), 4u);
  // The list line begins in column 2, so its mark, at offset 74 of the line, is at offset 75 of
  // the row.
  EXPECT_EQ(RowOf(Shots()[2], 5).substr(75, 3), "Yes");
  EXPECT_EQ(RowOf(Shots()[3], 5).substr(75, 3), "No ");
  // The whole file is compared, so switching the mark twice must leave no other byte changed
  // either.
  EXPECT_EQ(FileBytes("VXMSGHDR.DAT"), before);
}

TEST_F(MessageViewerTest, TheSearchLooksAtTheSenderOnly) {
  WriteMessageBase("", {{Header("ANN", "ZED", "One"), {"x"}},
                        {Header("BOB", "CAT", "Two"), {"y"}},
                        {Header("DON", "EVE", "Three"), {"z"}}});
  SearchText().clear();
  Keys().Type("fcat\r");  // the second recipient, but no sender
  // The failed search has left the cursor on the last record; the next one starts at the cursor,
  // so it must first go back to the top to find BOB.
  Keys().Extended(kScanHome);
  // The literal is split because "b" is a hexadecimal digit and would otherwise become part of the
  // \x19 escape.
  Keys().Type("f\x19" "bo\r");
  Keys().Type("\x1b");
  MessageViewer();
  // Shots: list, the search field at c, a, t and Enter, the list, after Home, the field at Ctrl-Y, b, o, Enter, the list.
  ASSERT_EQ(Shots().size(), 12u);
  EXPECT_EQ(AttrOf(Shots()[5], 2, 6), 31);  // "cat" found nowhere: the last record
  EXPECT_EQ(AttrOf(Shots()[5], 2, 5), 7);
  EXPECT_EQ(AttrOf(Shots()[11], 2, 5), 31);  // "bo" in a sender
  EXPECT_EQ(RowOf(Shots()[11], 5).substr(1, 3), "BOB");
}

TEST_F(MessageViewerTest, OneDelMarksTheMessageOnDisk) {
  WriteMessageBase("", {{Header("A", "B", "One"), {"x"}}});
  Keys().Extended(kScanDel);
  Keys().Type("\x1b");
  MessageViewer();
  const harness::Bytes after = FileBytes("VXMSGHDR.DAT");
  // A single header takes 129 bytes, and its deleted mark is the byte at offset 120.
  ASSERT_EQ(after.size(), 129u);
  EXPECT_EQ(after[120], 1);
}

}  // namespace
}  // namespace dfm::testing
