/*
 * Composes the bank's page as strings of box characters and terminal sequences and sends them in
 * large pieces. The framed rows carry no line ends: each spans exactly 80 columns and relies on
 * the terminal wrapping to the next row, so a change of any width shifts all that follows.
 * DrawMainScreen paints from the top and hands over to DrawMenuBox and DrawLogo, which position
 * themselves and can also be called alone. DrawMenuBox records the wordings it drew in
 * ShownMenuLabels, against which later label changes are compared.
 */
#include "door/bank/main_screen.h"

#include <cstdint>
#include <initializer_list>
#include <string>

#include "common/cp437.h"
#include "common/date_text.h"
#include "common/text.h"
#include "common/version.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bbs/bbs_caller.h"
#include "door/runtime/balance_column.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"

namespace {

using cp437::kHLine;
using cp437::kVLine;

const std::string kEsc = "\x1b";

// The notice of the title line.
const std::string kTitleNotice = "Time and kilobytes kept safe";

std::string Lines(std::size_t count) { return RepeatChar(count, kHLine); }

std::string CursorRight(std::int64_t columns) {
  // Zero yields no sequence at all, because terminals take a count of 0 as 1 and would move a
  // column too far.
  return columns > 0 ? kEsc + "[" + std::to_string(columns) + "C" : std::string();
}

std::string Fg(int colour) { return std::string(ForegroundSequence(colour)); }
std::string Bg(int colour) { return std::string(BackgroundSequence(colour)); }

std::string BalanceRow(const char* label, std::int32_t value) {
  // The label's 25 columns and the closing blank leave 9 of the 35 inner columns for the value.
  // The work area is skipped with a cursor move, not overwritten with blanks.
  return std::string(1, kVLine) + Fg(gSession.colourP) + label + BalanceValueText(value) + Fg(gSession.colourB) +
         " " + kVLine + kVLine + CursorRight(41) + kVLine;
}

// Every label is narrower than its cell.
std::string MenuCell(char key, const std::string& label, int width) {
  // Frame, blank and bracketed key take 5 columns, so a width of 21 gives a cell of 26: the frame
  // line and 25 inside.
  return std::string(1, kVLine) + " " + BracketText(std::string(1, key)) + Fg(gSession.colourP) +
         PadWithCursorRight(label, width) + Fg(gSession.colourB);
}

// A box row: left corner, runs of lines separated by `mid`, right corner.
std::string BoxRow(char left, std::initializer_list<std::size_t> runs, char mid, char right) {
  // Runs of 25, 26 and 25 with two separators and two corners make 80 columns; with a single run
  // `mid` is not used.
  std::string row(1, left);
  bool first = true;
  for (std::size_t run : runs) {
    if (!first) row += mid;
    row += Lines(run);
    first = false;
  }
  return row + right;
}

}  // namespace

MenuLabelState& ShownMenuLabels() {
  // One instance for the whole program, handed out by reference so that callers can update it.
  static MenuLabelState state;
  return state;
}

MenuLabelState CurrentMenuLabels() {
  // Filled by position, so the order must match the members of MenuLabelState.
  return {gAccount.timeLoan == 0, gAccount.timeBanked > 0, gAccount.kbLoan == 0, gAccount.kbBanked > 0};
}

void DrawMainScreen() {
  DoorClearScreen();
  SetColours(gSession.colourN, ColourCycle(gSession.colourB));
  DoorClrEol();
  DoorWriteLn(" " + ProductTitle() + " " + cp437::kBullet + " " + kTitleNotice + std::string(18, ' '));

  std::string page = Fg(gSession.colourB) + Bg(0);
  page += BoxRow(cp437::kTopLeft, {78}, kHLine, cp437::kTopRight);
  const std::string record = PadRight(" `NBank Record of `B[`P" + gCaller.name + "`B]`N on `B[`P" +
                                          LongDateText(platform::Now()) + "`B]",
                                      44);
  // Colour codes take no columns, so the gap is reckoned from the stripped text: 60 visible
  // characters leave 18 to skip before the right frame.
  page += std::string(1, kVLine) + ExpandColourCodes(record) +
          CursorRight(78 - static_cast<std::int64_t>(StripColourCodes(record).size())) + kVLine;
  page += BoxRow(cp437::kBottomLeft, {78}, kHLine, cp437::kBottomRight);
  // The title is row 1 and the record box rows 2 to 4, so this edge is row 5, the seven balances
  // rows 6 to 12 and the lower edge row 13, just above the menu box.
  page += BoxRow(cp437::kTopLeft, {35}, kHLine, cp437::kTopRight) +
          BoxRow(cp437::kTopLeft, {41}, kHLine, cp437::kTopRight);
  page += BalanceRow(" Banked Time...........: ", gAccount.timeBanked);
  page += BalanceRow(" Banked Kilobytes......: ", gAccount.kbBanked);
  page += BalanceRow(" Time On Hand..........: ", gCaller.minutesLeft);
  page += BalanceRow(" KB On Hand............: ", gCaller.kbLeft);
  page += BalanceRow(" Current Time Loan.....: ", gAccount.timeLoan);
  page += BalanceRow(" Current KB Loan.......: ", gAccount.kbLoan);
  page += BalanceRow(" Insurance Left (days).: ", gAccount.insuranceDays);
  page += BoxRow(cp437::kBottomLeft, {35}, kHLine, cp437::kBottomRight) +
          BoxRow(cp437::kBottomLeft, {41}, kHLine, cp437::kBottomRight);
  DoorWrite(page);

  DrawMenuBox();
  // For a new user the work area stays empty.
  if (!gCall.newUser) DrawLogo();
}

void DrawMenuBox() {
  DoorGotoXY(1, 14);
  // Taken once, so the wordings drawn and those remembered at the end are the same.
  const MenuLabelState now = CurrentMenuLabels();
  std::string box = Fg(gSession.colourB);
  box += BoxRow(cp437::kTopLeft, {25, 26, 25}, cp437::kTeeDown, cp437::kTopRight);
  // Widths 21, 22 and 21 match the runs of 25, 26 and 25 in the edges above and below.
  auto row = [&](char k1, const std::string& l1, char k2, const std::string& l2, char k3, const std::string& l3) {
    box += MenuCell(k1, l1, 21) + MenuCell(k2, l2, 22) + MenuCell(k3, l3, 21) + kVLine;
  };
  row('1', now.timeLoanZero ? " Deposit Time" : " Time Loan Payment", '5', " Transfer Time", '!',
      " Quick Deposit/Quit");
  row('2', now.timeBankedPositive ? " Withdraw Time" : " Time Loan", '6', " Transfer KB", 'A',
      " Criminal Activity  ");
  row('3', now.kbLoanZero ? " Deposit KB" : " KB Loan Payment", '7', " Purchasing Menu", 'B', " Bank Options");
  row('4', now.kbBankedPositive ? " Withdraw KB" : " KB Loan", '8', " Investments", 'C', " External Modules");
  box += BoxRow(cp437::kBottomLeft, {25, 26, 25}, cp437::kTeeUp, cp437::kBottomRight);
  box += BoxRow(cp437::kTopLeft, {78}, kHLine, cp437::kTopRight);
  const std::string select = " `NSelect: ";
  // " Select: " shows 9 characters, so the cursor skips 69 columns to the frame.
  box += std::string(1, kVLine) + Fg(gSession.colourN) + ExpandColourCodes(select) +
         CursorRight(78 - static_cast<std::int64_t>(StripColourCodes(select).size())) + kVLine;
  box += BoxRow(cp437::kBottomLeft, {78}, kHLine, cp437::kBottomRight);
  DoorWrite(box);
  ShownMenuLabels() = now;
}

// Fills the right half only, so its rows use line ends and cursor moves that leave the balance
// column standing. Nine glyphs of 3 columns, 8 gaps and 2 blanks on either side make the 39
// columns of the band.
void DrawLogo() {
  // A 3 x 5 pixel font drawn with half blocks: each screen row holds two pixel rows.
  static const char* const kGlyphs[9][5] = {
      {"X.X", "X.X", "X.X", "X.X", ".X."},  // V
      {".X.", "X.X", "XXX", "X.X", "X.X"},  // A
      {"X.X", "X.X", "X.X", "X.X", "XXX"},  // U
      {"X..", "X..", "X..", "X..", "XXX"},  // L
      {"XXX", ".X.", ".X.", ".X.", ".X."},  // T
      {"XXX", "X..", "XX.", "X..", "XXX"},  // E
      {"XX.", "X.X", "XX.", "X.X", "X.X"},  // R
      {"XXX", "X.X", "X.X", "X.X", "XXX"},  // O
      {"XX.", "X.X", "X.X", "X.X", "X.X"},  // N
  };
  const int band = ColourCycle(gSession.colourB);
  std::string logo = kEsc + "[6;1H" + kEsc + "[40m" + kEsc + "[40C";
  // Row 6: the top edge of the band (columns 41..79).
  logo += Fg(band) + std::string(39, cp437::kLowerHalf);
  // Rows 7..9: the name on the band, from column 43.
  for (int cellRow = 0; cellRow < 3; ++cellRow) {
    logo += "\r\n" + CursorRight(40) + Bg(band) + Fg(gSession.colourH) + "  ";
    for (int g = 0; g < 9; ++g) {
      for (int x = 0; x < 3; ++x) {
        const int top = cellRow * 2;
        const bool upper = kGlyphs[g][top][x] == 'X';
        // The font has five pixel rows, so the third screen row has no lower half; the bound keeps
        // the index inside the glyph.
        const bool lower = top + 1 < 5 && kGlyphs[g][top + 1][x] == 'X';
        // The V starts with X over X, a full block, and ends in ".X." with nothing below, a single
        // upper half block in the middle.
        logo += upper && lower ? cp437::kFullBlock : upper ? cp437::kUpperHalf : lower ? cp437::kLowerHalf : ' ';
      }
      if (g < 8) logo += ' ';
    }
    logo += "  ";
  }
  // Row 10: the lower edge of the band; row 11: the motto; row 12: a shaded rule.
  logo += "\r\n" + CursorRight(40) + Bg(0) + Fg(band) + std::string(39, cp437::kUpperHalf);
  logo += "\r\n" + CursorRight(42) + Fg(gSession.colourP) + "Time " + Fg(gSession.colourN) + cp437::kBullet +
          Fg(gSession.colourP) + " Kilobytes " + Fg(gSession.colourN) + cp437::kBullet + Fg(gSession.colourP) +
          " Loans " + Fg(gSession.colourN) + cp437::kBullet + Fg(gSession.colourP) + " Interest";
  logo += "\r\n" + CursorRight(40) + Fg(gSession.colourB) + std::string(39, cp437::kLightShade);
  // The attributes are reset, so whatever is written next must set its own colours. 255 is more
  // than a row holds; the terminal stops at column 1.
  logo += kEsc + "[0m" + kEsc + "[255D";
  DoorWrite(logo);
}

void ClearSelectLine() {
  DoorGotoXY(kSelectColumn, kSelectRow);
  // 76 blanks from column 3 end at column 78 and spare the frame in column 80.
  DoorWrite(std::string(76, ' '));
}

void ShowSelectPrompt() {
  DoorGotoXY(kSelectColumn, kSelectRow);
  DoorWrite(ExpandColourCodes("`NSelect: "));
}
