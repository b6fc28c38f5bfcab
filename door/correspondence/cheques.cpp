/*
 * Fills in a cheque on the screen step by step: date and sender are put in, then payee, amount,
 * memo and signature are read, and a refusal at any check ends it before anything is stored. Once
 * the signature matches, the sealed record and the debit are handed over in one call. The input
 * colours in gSession are changed for the amount and have to be put back on each way out from
 * there.
 */
#include "door/correspondence/cheques.h"

#include <string>

#include "common/date_text.h"
#include "common/real_convert.h"
#include "common/records/cheque.h"
#include "common/records/passbook_entry.h"
#include "common/seal.h"
#include "common/text.h"
#include "door/bank/account_journal.h"
#include "door/bank/activity_log.h"
#include "door/bank/bank_file.h"
#include "door/bank/config.h"
#include "door/bank/main_screen.h"
#include "door/bank/passbook.h"
#include "door/bank/pause.h"
#include "door/correspondence/cheque_drawing.h"
#include "door/runtime/balance_column.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/line_input.h"
#include "door/runtime/work_area.h"
#include "door/services/service_screen.h"
#include "platform/clock.h"

namespace {

using namespace cheque_at;

constexpr const char* kErrorTitle = "Cheque Error";

// Undoes the white on black set before the amount is read; SignAndStore() calls it only once the
// signature is in, so memo and signature are read with those input colours too.
void RestoreInputColours() {
  gSession.inputForeground = gSession.colourN;
  gSession.inputBackground = ColourCycle(gSession.colourB);
}

// The cheque taken off the screen after a refusal of the payee or the amount.
void AbortCheque(const std::string& text) {
  RestoreInputColours();
  ShowWorkRefusal(kErrorTitle, text);
  DoorWrite("\x1b[0;30;40m");
  ClearChequeRows();
}

// The colours are set first because the rows are cleared in the current ones; otherwise the grey
// of the cheque would stay.
void WhiteOnBlackRows() {
  SetForeground(15);
  SetBackground(0);
  ClearChequeRows();
}

// Reads the rest of the cheque after a valid amount and stores it unless the
// signature does not match.
void SignAndStore(Cheque& c, const std::string& words) {
  const bool kb = c.currency == kChequeKb;
  const std::string title = kb ? "Transfer KB" : "Transfer Time";
  DoorWrite(kChequeColours);
  WriteAt(kWordsColumn, kWordsRow, words);
  DoorGotoXY(kMemoColumn, kMemoRow);
  std::string memo;
  // 37 characters from column 8 end at column 44, the last underscore of the drawn memo blank.
  ReadLineFill(memo, 37, "", '_');
  c.memo = memo;
  DoorWrite(kChequeColours);
  const SignatureField field = SignatureFieldFor(gSession.userFullName);
  // A field longer than the drawn one shows its room first.
  if (field.length > 20) WriteAt(field.column, kSignatureRow, std::string(static_cast<std::size_t>(field.length), '_'));
  DoorGotoXY(field.column, kSignatureRow);
  std::string signature;
  ReadLineFill(signature, field.length, "", '_');
  RestoreInputColours();

  if (!SignatureMatches(signature, gSession.userFullName)) {
    ShowWorkRefusal(title, "`NSignature does not match sender's name, cheque terminated. `|`N");
    return;
  }

  ShowWorkPage(title,
               "`NWriting cheque... `B[`H" + FormatThousands(c.amount) + (kb ? "`P KB`B] `|`N" : "`P Mins`B] `|`N"));
  // The fields have their final values by now; a change after the seal would make it fail at
  // delivery, and the cheque would be dropped unpaid.
  SealRecord(c);
  const std::int32_t amount = c.amount;
  // Subtracts the amount from whatever balance it is given, so one step serves the copy, the
  // stored account and gAccount. The 64-bit difference cannot overflow before it is clamped.
  const auto take = [&](BankAccount& account) {
    std::int32_t& b = kb ? account.kbBanked : account.timeBanked;
    b = ClampToLong(std::int64_t{b} - amount);
  };
  // The passbook entry, with the balances after the debit, is stored with it.
  BankAccount after = gAccount;
  // With 500 KB banked and a cheque for 120, the copy holds 380 for the entry while gAccount still
  // has 500.
  take(after);
  const AccountOperation debit{take, {MakePassbookEntry(kItemCHQ, kb ? amount : 0, 0, kb ? 0 : amount, 0, after)},
                               [&] { take(gAccount); }};
  AppendWithAccount("CHEQUES.DAT", Cheque::kSize, EncodeRecord(c), debit);
  Pause();
  WriteLog("Sending cheque to " + c.recipient + " for " + words);
  DoorWrite("Cheque written.");
  ShowBalanceColumn();
  Pause();
}

}  // namespace

void WriteCheque(std::uint8_t currency) {
  Cheque c;
  c.currency = currency;
  const bool kb = currency == kChequeKb;
  DoorWrite(kChequeColours);
  ClearChequeRows();
  DrawCheque(ChequeView::kWriting, currency);
  c.date = CutText(LongDateText(platform::Now()), 20);
  WriteAt(kDateColumn, kDateRow, c.date);
  c.sender = CutText(gSession.userFullName, kChequeNameRoom);
  c.senderLocation = CutText(gSession.location, kChequeNameRoom);
  WriteAt(kSenderColumn, kSenderRow, c.sender);
  WriteAt(kLocationColumn, kLocationRow, c.senderLocation);

  DoorGotoXY(kPayeeColumn, kPayeeRow);
  std::string typed;
  // The input takes 55 characters, more than the 30 a cheque can hold, so the length check below
  // is needed.
  ReadLineFill(typed, 55, "", '_');
  const std::string payee = PayeeName(typed);
  if (FindAccount(typed).index < 0) {
    WhiteOnBlackRows();
    AbortCheque("`NSorry, there is no user by the name of `B[`P" + typed +
                "`B]`N in the userfiles, cheque aborted.");
  } else if (!PayeeFits(payee)) {
    // Stored cut, the name would never match its owner at delivery.
    WhiteOnBlackRows();
    AbortCheque("`NSorry, the name `B[`P" + payee + "`B]`N is longer than " + LongToStr(kChequeNameRoom) +
                " characters and cannot be written on a cheque, cheque aborted.");
  } else {
    c.recipient = payee;
    gSession.inputForeground = 15;
    gSession.inputBackground = 0;
    DoorGotoXY(kAmountColumn, kAmountRow);
    const std::int32_t banked = kb ? gAccount.kbBanked : gAccount.timeBanked;
    const std::int32_t limit = PerClassValue(kb ? gConfig.maxChequeKb : gConfig.maxChequeTime);
    // 500 banked with a limit of 300 gives 300. A balance of -20 gives 0, and an amount of 0 is
    // refused below.
    std::int32_t maximum = banked < limit ? banked : limit;
    if (maximum < 0) maximum = 0;
    std::string amountText;
    ReadNumberField(amountText, LongToStr(maximum), "0");
    c.amount = StrToLong(amountText);
    if (c.amount <= 0) {
      AbortCheque("`NInvalid cheque value");
    } else {
      SignAndStore(c, ChequeWords(c.amount, currency));
      // Needed whether the cheque was stored or the signature refused: SignAndStore() leaves the
      // drawing on its rows, unlike AbortCheque().
      WhiteOnBlackRows();
    }
  }
  ClearWorkArea();
  DrawMenuBox();
  DrawLogo();
  ShowSelectPrompt();
}
