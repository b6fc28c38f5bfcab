#pragma once
// One night of one account: day counters, fines, loan collection, daily
// counters, interest, insurance premium and loan interest.  Pure arithmetic:
// the caller applies the BBS charges and writes the postings.
#include <cstdint>
#include <vector>

#include "common/records/bank_account.h"
#include "common/records/bank_config.h"
#include "common/records/passbook_entry.h"

// share(x, rate): the amount times the rate, truncated toward zero and clamped.
std::int32_t Share(std::int32_t amount, double rate);

struct NightOutcome {
  // What goes onto the user's BBS counters of today (fines and collected loans).
  bool chargeKb = false;
  bool chargeMinutes = false;
  std::int64_t kbTodayAdded = 0;
  std::int64_t minutesTodayAdded = 0;
  // Without a BBS side: the fines that ran a day without being charged.
  std::int64_t unchargedMinutes = 0;
  std::int64_t unchargedKb = 0;
  // INT, INS, ODI as they apply, in that order, each with the balances right
  // after its movement (name and time are filled in when posted).
  std::vector<PassbookEntry> postings;
};

// `bbsSide` false: the host takes nothing back, neither at night nor during a
// call, so the fines on the BBS allowance run their days uncharged (counted
// in unchargedMinutes and unchargedKb) and no loan is collected from it.
NightOutcome ApplyNight(BankAccount& account, const BankConfig& config, bool bbsSide = true);

// An investment's return paid into the account: first against a loan of its
// kind, the rest (and any overpayment of the loan) into the balance.
void PayTimeReturn(BankAccount& account, std::int32_t amount);
void PayKbReturn(BankAccount& account, std::int32_t amount);
