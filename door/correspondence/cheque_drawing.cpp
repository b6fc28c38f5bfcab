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

// The room the BBS's name and location have on their rows, up to column 79
// (a text reaching column 80 would wrap the line end onto the next row).
constexpr std::size_t kBbsNameWidth = 42;
constexpr std::size_t kLocationWidth = 70;

// A row of the drawing, cleared to its end: a cheque drawn over another
// keeps nothing of the fields written there before.
void ChequeRow(const std::string& text) {
  DoorWrite(text);
  DoorClrEol();
  DoorWriteLn();
}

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
  ChequeRow(" Fr " + Underscores(22));
  ChequeRow(" Of " + Underscores(22));
  ChequeRow(" Pay To " + Underscores(57) + " " + RepeatChar(7, cp437::kFullBlock) + " " +
            (currency == kChequeKb ? "KB" : "min"));
  ChequeRow(" " + Underscores(64) + "  00/100");
  ChequeRow(" " + RepeatChar(7, cp437::kLowerHalf));
  ChequeRow(" \x1b[1;37;40m  <" + std::string(1, cp437::kDoubleVLine) + ">  " + back +
            " Vaulteron Banking System Of " + CutText(gSession.bbsName, kBbsNameWidth));
  ChequeRow(" \x1b[1;37;40m Valtr " + back + " " + CutText(gConfig.bbsLocation, kLocationWidth));
  ChequeRow(" " + RepeatChar(7, cp437::kUpperHalf));
  ChequeRow(" Memo " + Underscores(38) + " Signature " + Underscores(22));
}

void WriteAt(int column, int row, std::string_view text) {
  DoorGotoXY(column, row);
  DoorWrite(text);
}
