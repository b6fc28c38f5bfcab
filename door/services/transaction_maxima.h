#pragma once
// The arithmetic of the time and KB transactions, apart from their screens.
#include <cstdint>

// Minutes that always stay in the call when time is deposited.
inline constexpr std::int32_t kMinutesKeptInCall = 5;

// The most minutes that may be deposited: what the call can spare, capped by
// the daily limit left, raised by today's withdrawals when all of them fit.
// Negative when fewer than five minutes are left.
std::int32_t DepositTimeMaximum(std::int32_t minutesLeft, std::int32_t dailyLimit, std::int32_t depositedToday,
                                std::int32_t withdrawnToday);
// The same for KB; no reserve stays in the call.
std::int32_t DepositKbMaximum(std::int32_t kbLeft, std::int32_t dailyLimit, std::int32_t depositedToday,
                              std::int32_t withdrawnToday);

struct WithdrawOffer {
  bool loan = false;  // nothing banked: a loan instead of a withdrawal
  std::int32_t maximum = 0;
};
// With something banked, a withdrawal bounded by the balance and the daily
// limit left (raised by today's deposits when all of them fit); otherwise a
// loan up to the loan limit less what is owed.  The same rule for time and KB.
WithdrawOffer WithdrawOfferFor(std::int32_t banked, std::int32_t dailyLimit, std::int32_t withdrawnToday,
                               std::int32_t depositedToday, std::int32_t loanLimit, std::int32_t loan);

// A payment into an account that may owe a loan: the loan is paid first, the
// excess goes to the balance and counts as deposited today.
struct LoanPaymentResult {
  std::int32_t loan = 0;
  std::int32_t banked = 0;
  std::int32_t depositedToday = 0;
};
LoanPaymentResult PayIntoLoan(std::int32_t loan, std::int32_t banked, std::int32_t depositedToday,
                              std::int32_t amount);
