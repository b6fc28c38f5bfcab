/*
 * Works out how much may be deposited, withdrawn or lent, and how a payment splits between loan
 * and balance. It holds no state: callers pass in the day's counters and store the results
 * themselves.
 */
#include "door/services/transaction_maxima.h"

#include "common/real_convert.h"

std::int32_t DepositTimeMaximum(std::int32_t minutesLeft, std::int32_t dailyLimit, std::int32_t depositedToday,
                                std::int32_t withdrawnToday) {
  // With 30 minutes left, a limit of 20 used up and 10 withdrawn today, spare is 25, the limit
  // leaves 0 and the withdrawals raise that to 10.
  const std::int64_t spare = std::int64_t{minutesLeft} - kMinutesKeptInCall;
  std::int64_t m = spare < 0 ? 0 : spare;
  const std::int64_t limitLeft = std::int64_t{dailyLimit} - depositedToday;
  if (limitLeft < m) m = limitLeft;
  // Minutes taken out today may go back on top of the limit, but only all of them.
  if (withdrawnToday > 0 && withdrawnToday + m <= spare) m += withdrawnToday;
  if (m < 0) m = 0;
  // Coming after the floor of 0, this lets a shortage through: 3 minutes left give -2.
  if (spare < m) m = spare;
  return ClampToLong(m);
}

std::int32_t DepositKbMaximum(std::int32_t kbLeft, std::int32_t dailyLimit, std::int32_t depositedToday,
                              std::int32_t withdrawnToday) {
  std::int64_t m = kbLeft;
  const std::int64_t limitLeft = std::int64_t{dailyLimit} - depositedToday;
  if (limitLeft < m) m = limitLeft;
  if (withdrawnToday > 0 && withdrawnToday + m <= kbLeft) m += withdrawnToday;
  if (m < 0) m = 0;
  return ClampToLong(m);
}

WithdrawOffer WithdrawOfferFor(std::int32_t banked, std::int32_t dailyLimit, std::int32_t withdrawnToday,
                               std::int32_t depositedToday, std::int32_t loanLimit, std::int32_t loan) {
  if (banked <= 0) {
    // The daily withdrawal limit does not apply to loans.
    const std::int64_t room = std::int64_t{loanLimit} - loan;
    return {true, ClampToLong(room < 0 ? 0 : room)};
  }
  std::int64_t m = banked;
  const std::int64_t limitLeft = std::int64_t{dailyLimit} - withdrawnToday;
  if (limitLeft < m) m = limitLeft;
  // With 100 banked, a limit of 30 used up and 50 deposited today, 0 rises to 50.
  if (depositedToday > 0 && depositedToday + m <= banked) m += depositedToday;
  if (m < 0) m = 0;
  return {false, ClampToLong(m)};
}

LoanPaymentResult PayIntoLoan(std::int32_t loan, std::int32_t banked, std::int32_t depositedToday,
                              std::int32_t amount) {
  const std::int64_t owed = std::int64_t{loan} - amount;
  if (owed >= 0) return {ClampToLong(owed), banked, depositedToday};
  // A loan of 10 and a payment of 25 leave owed at -15, so 15 goes to the balance and to today's
  // deposits.
  const std::int64_t excess = -owed;
  return {0, ClampToLong(banked + excess), ClampToLong(depositedToday + excess)};
}
