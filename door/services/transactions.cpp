/*
 * Moves minutes and KB between the call's allowance (gCaller) and the bank account (gAccount). The
 * four amount dialogues run alike: settle whether a loan is involved, leave if the trade is
 * closed, cap the maximum by what the host exchanges, ask, then change both sides, post a passbook
 * entry and log the amount as typed. The quick deposit puts one yes/no question for both maxima
 * instead, and then asks for the call to end. What leaves one side must reach the other in the
 * same branch, or time or KB would vanish or appear from nowhere.
 */
#include "door/services/transactions.h"

#include <cstdint>
#include <string>

#include "common/real_convert.h"
#include "common/records/passbook_entry.h"
#include "common/text.h"
#include "door/bank/activity_log.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bank/config.h"
#include "door/bank/main_screen.h"
#include "door/bank/passbook.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/call_allowance.h"
#include "door/runtime/balance_column.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/key_input.h"
#include "door/runtime/line_input.h"
#include "door/runtime/session_time.h"
#include "door/runtime/work_area.h"
#include "door/services/service_screen.h"

namespace {

// Pays `amount` into a loan; the excess goes to the balance and counts as deposited today.
void PayLoan(std::int32_t& loan, std::int32_t& banked, std::int32_t& depositedToday, std::int32_t amount) {
  // With a loan of 30, a payment of 50 clears the loan and adds 20 to both the balance and today's
  // deposits; a payment of 20 leaves a loan of 10 and the other two as they were.
  const LoanPaymentResult r = PayIntoLoan(loan, banked, depositedToday, amount);
  loan = r.loan;
  banked = r.banked;
  depositedToday = r.depositedToday;
}

}  // namespace

void DepositTime() {
  // Settled once, before anything moves: the title, the passbook item and the way the amount is
  // booked all follow from it.
  const bool payment = gAccount.timeLoan != 0;
  const char* title = payment ? "Time Loan Payment" : "Deposit Time";
  // The refusal has already redrawn the menu and no amount field was opened, so EndAmountDialogue
  // is not needed on this way out.
  if (RefusedAsClosed(title)) return;
  // Must come before gCaller.minutesLeft is read below, since the call's clock runs on while the
  // caller is in the menus.
  UpdateMinutesLeft();
  const std::int32_t uncapped =
      DepositTimeMaximum(gCaller.minutesLeft, PerClassValue(gConfig.dailyTimeDepositLimit),
                         gAccount.timeDepositedToday, gAccount.timeWithdrawnToday);
  // No more than the host takes back may leave the call; the screen says why.
  const std::int32_t maximum = CapMinutesOut(uncapped);
  // Needs the maximum from before and after the host's cap, which is why both values are kept.
  const std::string note = MinutesOutNoteFor(uncapped, maximum);
  std::string typed;
  std::int32_t a = 0;
  if (AskAmount(title, (note.empty() ? "" : note + " `|") + "`NHow much time would you like to deposit? `B[`PMax=`H",
                maximum, typed, a)) {
    TakeMinutesFromCall(a);
    if (payment) {
      // Journalled before the overpayment reaches the balance.
      PostPassbook(kItemLNP, 0, 0, 0, a);
      PayLoan(gAccount.timeLoan, gAccount.timeBanked, gAccount.timeDepositedToday, a);
      WriteLog("Depositing/paying back loan with " + typed + " minutes");
    } else {
      gAccount.timeDepositedToday = AddClamped(gAccount.timeDepositedToday, a);
      gAccount.timeBanked = AddClamped(gAccount.timeBanked, a);
      // The four amounts are KB out of the bank, KB in, minutes out and minutes in. A deposit of
      // minutes therefore fills the last one, and a withdrawal of minutes the third.
      PostPassbook(kItemDEP, 0, 0, 0, a);
      WriteLog("Depositing " + typed + " minutes");
    }
  }
  // Reached with or without an amount, because the field's background has to go off in both cases.
  EndAmountDialogue();
}

void WithdrawTime() {
  // Worked out before the closed check because the refusal's title depends on it. With nothing
  // banked, a loan limit of 60 and 15 already owed, the offer is a loan of at most 45.
  WithdrawOffer offer =
      WithdrawOfferFor(gAccount.timeBanked, PerClassValue(gConfig.dailyTimeWithdrawLimit),
                       gAccount.timeWithdrawnToday, gAccount.timeDepositedToday,
                       PerClassValue(gConfig.timeLoanLimit), gAccount.timeLoan);
  if (RefusedAsClosed(offer.loan ? "Time Loan" : "Withdraw Time")) return;
  offer.maximum = CapMinutesIn(offer.maximum);
  std::string typed;
  std::int32_t a = 0;
  if (AskAmount(offer.loan ? "Time Loan" : "Withdraw Time",
                offer.loan ? "`NHow much time would you like to loan? `B[`PMax=`H"
                           : "`NHow much time would you like to withdraw? `B[`PMax=`H",
                offer.maximum, typed, a)) {
    // Negative, so the minutes go into the call; a loan and a withdrawal both lengthen it.
    TakeMinutesFromCall(-a);
    if (offer.loan) {
      // A loan raises the debt alone. The balance and today's withdrawals stay as they are, so
      // borrowing does not use up the daily withdrawal limit.
      gAccount.timeLoan = AddClamped(gAccount.timeLoan, a);
      WriteLog("Taking loan of " + typed + " minutes");
    } else {
      gAccount.timeWithdrawnToday = AddClamped(gAccount.timeWithdrawnToday, a);
      gAccount.timeBanked = AddClamped(gAccount.timeBanked, -std::int64_t{a});
      WriteLog("Withdrawing " + typed + " minutes");
    }
    PostPassbook(kItemWD, 0, 0, a, 0);
  }
  EndAmountDialogue();
}

void DepositKb() {
  const bool payment = gAccount.kbLoan != 0;
  if (RefusedAsClosed(payment ? "KB Loan Payment" : "Deposit KB")) return;
  const std::int32_t maximum =
      CapKbOut(DepositKbMaximum(gCaller.kbLeft, PerClassValue(gConfig.dailyKbDepositLimit), gAccount.kbDepositedToday,
                                gAccount.kbWithdrawnToday));
  std::string typed;
  std::int32_t a = 0;
  if (AskAmount(payment ? "KB Loan Payment" : "Deposit KB",
                "`NHow many kilobytes would you like to deposit? `B[`PMax=`H", maximum, typed, a)) {
    // The KB allowance is a plain field here, changed directly; minutes go through
    // TakeMinutesFromCall, which also refreshes the time shown.
    gCaller.kbLeft = AddClamped(gCaller.kbLeft, -std::int64_t{a});
    if (payment) {
      PostPassbook(kItemLNP, 0, a, 0, 0);
      PayLoan(gAccount.kbLoan, gAccount.kbBanked, gAccount.kbDepositedToday, a);
      WriteLog("Depositing/paying back loan with " + typed + " KB");
    } else {
      gAccount.kbDepositedToday = AddClamped(gAccount.kbDepositedToday, a);
      gAccount.kbBanked = AddClamped(gAccount.kbBanked, a);
      PostPassbook(kItemDEP, 0, a, 0, 0);
      WriteLog("Depositing " + typed + " KB");
    }
  }
  EndAmountDialogue();
}

void WithdrawKb() {
  WithdrawOffer offer =
      WithdrawOfferFor(gAccount.kbBanked, PerClassValue(gConfig.dailyKbWithdrawLimit), gAccount.kbWithdrawnToday,
                       gAccount.kbDepositedToday, PerClassValue(gConfig.kbLoanLimit), gAccount.kbLoan);
  if (RefusedAsClosed(offer.loan ? "KB Loan" : "Withdraw KB")) return;
  // Capped after the loan or withdrawal choice, so the host's limit can shrink the amount but
  // never turn one kind into the other.
  offer.maximum = CapKbIn(offer.maximum);
  std::string typed;
  std::int32_t a = 0;
  if (AskAmount(offer.loan ? "KB Loan" : "Withdraw KB",
                offer.loan ? "`NHow many kilobytes would you like to loan? `B[`PMax=`H"
                           : "`NHow many kilobytes would you like to withdraw? `B[`PMax=`H",
                offer.maximum, typed, a)) {
    gCaller.kbLeft = AddClamped(gCaller.kbLeft, a);
    if (offer.loan) {
      PostPassbook(kItemWD, a, 0, 0, 0);
      gAccount.kbLoan = AddClamped(gAccount.kbLoan, a);
      WriteLog("Taking loan of " + typed + " KB");
    } else {
      // Counted for the day as well as taken from the balance; the next offer's daily limit is
      // worked out from this count.
      gAccount.kbWithdrawnToday = AddClamped(gAccount.kbWithdrawnToday, a);
      gAccount.kbBanked = AddClamped(gAccount.kbBanked, -std::int64_t{a});
      PostPassbook(kItemWD, a, 0, 0, 0);
      WriteLog("Withdrawing " + typed + " KB");
    }
  }
  EndAmountDialogue();
}

void QuickDepositQuit() {
  if (RefusedAsClosed("Quick Deposit/Quit")) return;
  // With fewer than five minutes left the time maximum is negative; nothing is
  // taken then rather than a negative deposit booked.
  std::int32_t mq = CapMinutesOut(DepositTimeMaximum(gCaller.minutesLeft, PerClassValue(gConfig.dailyTimeDepositLimit),
                                                     gAccount.timeDepositedToday, gAccount.timeWithdrawnToday));
  if (mq < 0) mq = 0;
  const std::int32_t kq =
      CapKbOut(DepositKbMaximum(gCaller.kbLeft, PerClassValue(gConfig.dailyKbDepositLimit), gAccount.kbDepositedToday,
                                gAccount.kbWithdrawnToday));
  ClearWorkArea();
  ShowWorkTitle("Quick Deposit/Quit");
  ShowWorkText("`NQuickly deposit `B[`H" + FormatThousands(mq) + " `PMin`B]`N" + " & `B[`H" + FormatThousands(kq) +
               " `PKB`B]`N and return to `B[`P" + WorkAreaName(gSession.bbsName) + "`B] (`Py`B/`PN`B)`N?");
  // A key other than Y changes nothing and leads back to the menu. Y goes ahead even when both
  // amounts are 0: the entry is posted and the call is still marked to end.
  if (ReadUpperKey() == 'Y') {
    // Without a loan the whole amount is the excess: banked and counted as deposited today.
    PayLoan(gAccount.timeLoan, gAccount.timeBanked, gAccount.timeDepositedToday, mq);
    TakeMinutesFromCall(mq);
    PayLoan(gAccount.kbLoan, gAccount.kbBanked, gAccount.kbDepositedToday, kq);
    PostPassbook(kItemDEP, 0, kq, 0, mq);
    WriteLog("Quick Deposit: " + FormatThousands(mq) + " minutes & " + FormatThousands(kq) + " KB");
    gCaller.kbLeft = AddClamped(gCaller.kbLeft, -std::int64_t{kq});
    // A flag only: the screen is still put back below before control returns to the caller of this
    // function.
    gCall.quit = true;
  }
  BackToMenu();
}
