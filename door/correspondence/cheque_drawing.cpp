/*
 * Paints the blank cheque with one cursor move to row 14 and nine lines written below one another,
 * so their number and order fix the rows at which WriteAt() fills in the fields. The first lines
 * take the colours the caller has set.
 */
#include "door/correspondence/cheque_drawing.h"

#include <string>

#include "common/cp437.h"
#include "common/text.h"
#include "door/bank/config.h"
#include "door/correspondence/cheque_rules.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"

namespace {

constexpr int kFirstRow = 14;
constexpr int kLastRow = 22;

std::string Underscores(std::size_t n) { return RepeatChar(n, '_'); }

}  // namespace

void ClearChequeRows() {
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    DoorGotoXY(1, row);
    DoorClrEol();
  }
}

void DrawCheque(ChequeView view, std::uint8_t currency) {
  // The delivered cheque returns to a brighter black after the logo box.
  const std::string back = view == ChequeView::kDelivery ? "\x1b[1;30;47m" : "\x1b[0;30;47m";
  DoorGotoXY(1, kFirstRow);
  // The blanks start one column before their text: " Fr " takes columns 1 to 4 and the underscores
  // 5 to 26, while the sender is written at column 6.
  DoorWriteLn(" Fr " + Underscores(22));
  DoorWriteLn(" Of " + Underscores(22));
  DoorWrite(" Pay To " + Underscores(57) + " " + RepeatChar(7, cp437::kFullBlock) + " ");
  DoorWriteLn(currency == kChequeKb ? "KB" : "min");
  DoorWriteLn(" " + Underscores(64) + "  00/100");
  DoorWriteLn(" " + RepeatChar(7, cp437::kLowerHalf));
  // The logo sets its own colours, so back has to follow it before the rest of the row.
  DoorWriteLn(" \x1b[1;37;40m  <" + std::string(1, cp437::kDoubleVLine) + ">  " + back +
              " Vaulteron Banking System Of " + gSession.bbsName);
  DoorWriteLn(" \x1b[1;37;40m Valtr " + back + " " + gConfig.bbsLocation);
  DoorWriteLn(" " + RepeatChar(7, cp437::kUpperHalf));
  DoorWriteLn(" Memo " + Underscores(38) + " Signature " + Underscores(22));
}

void WriteAt(int column, int row, std::string_view text) {
  DoorGotoXY(column, row);
  DoorWrite(text);
}
