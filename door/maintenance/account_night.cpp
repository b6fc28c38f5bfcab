/*
 * Changes one account in place for the night and returns what has to happen outside it: charges on
 * the BBS counters and passbook postings. The steps of ApplyNight build on each other, so their
 * order decides the amounts: fines shrink a balance before it earns interest, the premium is taken
 * from the balance with interest, and loan interest falls on what collection left. The return
 * payments are separate and share only the clamped arithmetic.
 */
#include "door/maintenance/account_night.h"

#include "common/real_convert.h"
#include "door/bank/passbook.h"

namespace {

void CountDown(std::int32_t& days) {
  if (days > 0) --days;
}
// Without the test a counter at 0 would wrap to 255 days.
void CountDown(std::uint8_t& days) {
  if (days > 0) --days;
}

void PayReturn(std::int32_t& loan, std::int32_t& banked, std::int32_t amount) {
  if (loan > 0)
    loan = AddClamped(loan, -static_cast<std::int64_t>(amount));
  else
    banked = AddClamped(banked, amount);
  // An overpaid loan is negative here: a return of 150 on a loan of 100 leaves -50, which becomes
  // 50 in the balance.
  if (loan < 0) {
    banked = AddClamped(banked, -static_cast<std::int64_t>(loan));
    loan = 0;
  }
}

}  // namespace

// Fractions are lost, so a balance of 19 at a rate of 0.05 yields 0.
std::int32_t Share(std::int32_t amount, double rate) { return RealToLong(LongToReal(amount) * rate); }

NightOutcome ApplyNight(BankAccount& a, const BankConfig& config, bool bbsSide) {
  NightOutcome out;
  RobPenalty& penalty = a.robPenalty;

  CountDown(a.insuranceDays);
  CountDown(penalty.lockoutDays);
  // Tested before the countdown, so a fine with one day left is still taken tonight.
  if (penalty.bankedTimeFineDays > 0) {
    --penalty.bankedTimeFineDays;
    a.timeBanked =
        AddClamped(a.timeBanked, -static_cast<std::int64_t>(Share(a.timeBanked, penalty.bankedTimeFineRate)));
  }
  if (penalty.bankedKbFineDays > 0) {
    --penalty.bankedKbFineDays;
    a.kbBanked = AddClamped(a.kbBanked, -static_cast<std::int64_t>(Share(a.kbBanked, penalty.bankedKbFineRate)));
  }
  if (penalty.bbsTimeFineDays > 0) {
    --penalty.bbsTimeFineDays;
    out.chargeMinutes = bbsSide;
    (bbsSide ? out.minutesTodayAdded : out.unchargedMinutes) += penalty.bbsTimeFine;
  }
  if (penalty.bbsKbFineDays > 0) {
    --penalty.bbsKbFineDays;
    out.chargeKb = bbsSide;
    (bbsSide ? out.kbTodayAdded : out.unchargedKb) += penalty.bbsKbFine;
  }

  if (bbsSide && config.collectLoansNightly != 0) {
    // The collected share is what the truncated product says, held in range.
    if (a.kbLoan > 0) {
      const std::int32_t c = Share(a.kbLoan, config.nightlyKbLoanRate);
      a.kbLoan = AddClamped(a.kbLoan, -static_cast<std::int64_t>(c));
      out.chargeKb = true;
      out.kbTodayAdded += c;
    }
    if (a.timeLoan > 0) {
      const std::int32_t c = Share(a.timeLoan, config.nightlyTimeLoanRate);
      a.timeLoan = AddClamped(a.timeLoan, -static_cast<std::int64_t>(c));
      out.chargeMinutes = true;
      // Adds to a fine set above: a fine of 30 and 20 collected make one charge of 50.
      out.minutesTodayAdded += c;
    }
  }

  a.timeDepositedToday = 0;
  a.kbDepositedToday = 0;
  a.timeWithdrawnToday = 0;
  a.kbWithdrawnToday = 0;
  a.timePurchasedToday = 0;
  a.kbPurchasedToday = 0;

  const std::int32_t ti = Share(a.timeBanked, config.timeInterestRate);
  a.timeBanked = AddClamped(a.timeBanked, ti);
  const std::int32_t ki = Share(a.kbBanked, config.kbInterestRate);
  a.kbBanked = AddClamped(a.kbBanked, ki);
  // Made after both balances have moved, as the entry is built from the account's state at this
  // point.
  if (ki > 0 || ti > 0) out.postings.push_back(MakePassbookEntry(kItemINT, 0, ki, 0, ti, a));

  // The days were already counted down above, so insurance on its last day reaches 0 and pays no
  // premium tonight.
  if (a.insuranceDays > 0) {
    const std::int32_t tp = Share(a.timeBanked, config.insurancePremiumTime);
    a.timeBanked = AddClamped(a.timeBanked, -static_cast<std::int64_t>(tp));
    const std::int32_t kp = Share(a.kbBanked, config.insurancePremiumKb);
    a.kbBanked = AddClamped(a.kbBanked, -static_cast<std::int64_t>(kp));
    if (kp > 0 || tp > 0) out.postings.push_back(MakePassbookEntry(kItemINS, kp, 0, tp, 0, a));
  }

  // With 200 owed and 20 collected, a rate of 0.06 is taken on 180: 10 is added and 190 remains.
  const std::int32_t li = Share(a.timeLoan, config.timeLoanRate);
  a.timeLoan = AddClamped(a.timeLoan, li);
  const std::int32_t kli = Share(a.kbLoan, config.kbLoanRate);
  a.kbLoan = AddClamped(a.kbLoan, kli);
  if (li > 0 || kli > 0) out.postings.push_back(MakePassbookEntry(kItemODI, kli, 0, li, 0, a));

  return out;
}

void PayTimeReturn(BankAccount& account, std::int32_t amount) {
  PayReturn(account.timeLoan, account.timeBanked, amount);
}

void PayKbReturn(BankAccount& account, std::int32_t amount) { PayReturn(account.kbLoan, account.kbBanked, amount); }
