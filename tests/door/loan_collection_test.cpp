// The share of each loan taken when the caller enters the bank.
#include <gtest/gtest.h>

#include <cstdint>

#include "door/bank/loan_collection.h"

namespace {

// A payment is the loan times its rate without the fraction, so 6 at 15 % is 0.9 and takes
// nothing. Minutes are then bounded by what is left less five, KB by all that is left, and neither
// goes below 0.
TEST(EntryLoanPayments, Table) {
  struct Case {
    const char* what;
    std::int32_t timeLoan, kbLoan;
    double timeRate, kbRate;
    std::int32_t minutesLeft, kbLeft;
    std::int32_t minutes, kb;
  };
  // In binary, 100 * 0.29 comes out just under 29, and plain truncation would take 28 instead of
  // the 29 expected here. The last case multiplies to 4000000000, beyond 32 bits, before the
  // bounds bring it to 595 and 700.
  const Case cases[] = {
      {"15 % of a time loan of 100", 100, 0, 0.15, 0.15, 60, 1000, 15, 0},
      {"more than the minutes left leaves five", 1000, 0, 0.15, 0.15, 60, 1000, 55, 0},
      {"fewer than five left takes nothing", 100, 0, 0.15, 0.15, 3, 1000, 0, 0},
      {"KB payment larger than KB left takes all", 0, 10000, 0.15, 0.15, 60, 900, 0, 900},
      {"a payment that truncates to 0", 6, 0, 0.15, 0.15, 60, 1000, 0, 0},
      {"both loans", 100, 1000, 0.15, 0.15, 60, 1000, 15, 150},
      {"negative loans are not collected", -100, -1000, 0.15, 0.15, 60, 1000, 0, 0},
      {"negative KB left takes nothing", 0, 1000, 0.15, 0.15, 60, -20, 0, 0},
      {"a rate that is not exact in binary", 100, 100, 0.27, 0.29, 600, 1000, 27, 29},
      {"a rate above 1 on a huge loan is clamped, then bounded", 2000000000, 2000000000, 2.0, 2.0, 600, 700,
       595, 700},
  };
  for (const auto& c : cases) {
    const LoanPayments p = EntryLoanPayments(c.timeLoan, c.kbLoan, c.timeRate, c.kbRate, c.minutesLeft, c.kbLeft);
    EXPECT_EQ(p.minutes, c.minutes) << c.what;
    EXPECT_EQ(p.kb, c.kb) << c.what;
  }
}

}  // namespace
