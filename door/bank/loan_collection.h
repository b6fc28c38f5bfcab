#pragma once
// Part of each loan is taken from the caller's allowance at every entry.
#include <cstdint>
#include <string>

struct LoanPayments {
  std::int32_t minutes = 0;
  std::int32_t kb = 0;
};

// The share of each loan due at entry, bounded by what the caller has: a time
// payment larger than the minutes left leaves five minutes (or takes nothing),
// a KB payment larger than the KB left takes all of it.
LoanPayments EntryLoanPayments(std::int32_t timeLoan, std::int32_t kbLoan, double timeRate, double kbRate,
                               std::int32_t minutesLeft, std::int32_t kbLeft);

// Takes the payments from the call and books them against gAccount's loans;
// tells the caller unless loans are collected nightly.
void CollectLoanPayments();
