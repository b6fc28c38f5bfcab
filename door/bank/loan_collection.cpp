/*
 * Works out the share of each loan due at entry, takes it from the call and books it against the
 * loans in gAccount. The share is a pure calculation; CollectLoanPayments then lowers it to what
 * the host accepts and moves the call's time, its KB and the loans by the same figures. The text
 * of the amounts taken also serves the notice of nightly charges.
 */
#include "door/bank/loan_collection.h"

#include "common/real_convert.h"
#include "common/text.h"
#include "door/bank/bank_file.h"
#include "door/bank/config.h"
#include "door/bank/main_screen.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/call_allowance.h"
#include "door/runtime/balance_column.h"
#include "door/runtime/door_session.h"
#include "door/runtime/key_input.h"
#include "door/runtime/session_time.h"
#include "door/runtime/work_area.h"

LoanPayments EntryLoanPayments(std::int32_t timeLoan, std::int32_t kbLoan, double timeRate, double kbRate,
                               std::int32_t minutesLeft, std::int32_t kbLeft) {
  LoanPayments p;
  if (timeLoan > 0) {
    p.minutes = RealToLong(LongToReal(timeLoan) * timeRate);
    // A loan of 60 at rate 0.5 makes 30 due: with 20 minutes left 15 are taken, with 4 left this
    // gives -1 and the next line makes it 0.
    if (p.minutes > minutesLeft) p.minutes = ClampToLong(std::int64_t{minutesLeft} - 5);
    if (p.minutes < 0) p.minutes = 0;
  }
  if (kbLoan > 0) {
    p.kb = RealToLong(LongToReal(kbLoan) * kbRate);
    if (p.kb > kbLeft) p.kb = kbLeft;
    if (p.kb < 0) p.kb = 0;
  }
  return p;
}

std::string TakenAmountsText(std::int32_t kb, std::int32_t minutes) {
  std::string text;
  if (kb > 0) text += "`B[`P" + LongToStr(kb) + "`B]`N KB";
  if (kb > 0 && minutes > 0) text += " and ";
  if (minutes > 0) text += "`B[`P" + LongToStr(minutes) + "`B]`N minutes";
  return text;
}

void CollectLoanPayments() {
  LoanPayments p = EntryLoanPayments(gAccount.timeLoan, gAccount.kbLoan, gConfig.entryTimeLoanRate,
                                     gConfig.entryKbLoanRate, gCaller.minutesLeft, gCaller.kbLeft);
  // The call pays only what its host takes back.
  p.minutes = CapMinutesOut(p.minutes);
  // Both caps come before any booking, so what the host does not take back stays in the loan.
  p.kb = CapKbOut(p.kb);
  // Taken always, also when 0, so the shown minutes are brought up to date.
  MoveMinutesIntoCall(-std::int64_t{p.minutes});
  UpdateMinutesLeft();
  gCaller.kbLeft = ClampToLong(std::int64_t{gCaller.kbLeft} - p.kb);
  gAccount.timeLoan = ClampToLong(std::int64_t{gAccount.timeLoan} - p.minutes);
  gAccount.kbLoan = ClampToLong(std::int64_t{gAccount.kbLoan} - p.kb);
  ShowBalanceColumn();

  // The payment is already booked at this point; only the notice is skipped.
  if (gConfig.collectLoansNightly != 0 || (p.minutes == 0 && p.kb == 0)) return;
  ClearWorkArea();
  ShowWorkTitle("Loan Payment Required");
  ShowWorkText(TakenAmountsText(p.kb, p.minutes) +
               " have been taken from you towards your loan. `|`|Press any key...");
  DoorReadKey();
  ClearWorkArea();
  DrawLogo();
}
