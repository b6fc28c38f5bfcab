// One account's night and the payment of an investment return, as tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "common/records/passbook_entry.h"
#include "door/bank/config.h"
#include "door/maintenance/account_night.h"

namespace {

// The largest balance or loan an account's 32-bit fields can hold; starting there, any further
// addition has to be clamped or it would overflow.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The expected figures below are worked from these defaults: 2 % interest on balances and on
// loans, an insurance premium of 5 minutes and a nightly collection of 5 % of a loan. A change to
// SetConfigDefaults moves them.
BankConfig Defaults() {
  BankConfig config;
  SetConfigDefaults(config);
  return config;
}

// Each posting carries the running balance after its own step: 1000 + 20 = 1020 for the interest,
// then 1020 - 5 = 1015 for the premium. With the steps swapped, interest would be reckoned on 995
// and come to 19.
TEST(MaintenanceNight, InsuredAccountGetsInterestThenPremium) {
  BankAccount a;
  a.timeBanked = 1000;
  a.insuranceDays = 3;
  const NightOutcome night = ApplyNight(a, Defaults());
  EXPECT_EQ(a.timeBanked, 1015);
  EXPECT_EQ(a.insuranceDays, 2);
  ASSERT_EQ(night.postings.size(), 2u);
  EXPECT_EQ(night.postings[0].entryType, kItemINT);
  EXPECT_EQ(night.postings[0].timeDeposited, 20);
  EXPECT_EQ(night.postings[0].timeBalance, 1020);
  EXPECT_EQ(night.postings[1].entryType, kItemINS);
  EXPECT_EQ(night.postings[1].timeWithdrawn, 5);
  EXPECT_EQ(night.postings[1].timeBalance, 1015);
  EXPECT_FALSE(night.chargeKb || night.chargeMinutes);
}

// The day counter drops before the premium is considered, so going from 1 to 0 leaves the account
// uninsured and the full 1020 stands.
TEST(MaintenanceNight, LastInsuranceDayChargesNoPremium) {
  BankAccount a;
  a.timeBanked = 1000;
  a.insuranceDays = 1;
  const NightOutcome night = ApplyNight(a, Defaults());
  EXPECT_EQ(a.insuranceDays, 0);
  EXPECT_EQ(a.timeBanked, 1020);
  ASSERT_EQ(night.postings.size(), 1u);
  EXPECT_EQ(night.postings[0].entryType, kItemINT);
}

// Amounts are cut to whole units before the decision to post: 2 % of 10 is 0.2, hence 0 and no
// entry, while 2 % of 100 KB is 2 and posts.
TEST(MaintenanceNight, PostingsAsTheyApply) {
  struct Case {
    const char* what;
    std::int32_t timeBanked, kbBanked, timeLoan, kbLoan;
    std::size_t postings;
  };
  const Case cases[] = {
      {"interest that rounds to 0 posts nothing", 10, 0, 0, 0, 0},
      {"KB interest alone posts INT", 0, 100, 0, 0, 1},
      {"a loan posts ODI", 0, 0, 100, 0, 1},
      {"a negative balance earns no entry", -500, -500, 0, 0, 0},
  };
  BankConfig config = Defaults();
  // Keeps the nightly collection out of the loan case, so its one posting comes from loan interest
  // on the untouched 100.
  config.collectLoansNightly = 0;
  for (const Case& c : cases) {
    BankAccount a;
    a.timeBanked = c.timeBanked;
    a.kbBanked = c.kbBanked;
    a.timeLoan = c.timeLoan;
    a.kbLoan = c.kbLoan;
    EXPECT_EQ(ApplyNight(a, config).postings.size(), c.postings) << c.what;
  }
}

// Unlike insurance, a fine still applies on its last day: the counters that start at 1 end at 0,
// yet the banked minutes are halved and the 500 KB are charged.
TEST(MaintenanceNight, FinesAndDayCountersCountDown) {
  BankAccount a;
  a.timeBanked = 1000;
  a.kbBanked = 3000;
  a.timeDepositedToday = a.kbDepositedToday = a.timeWithdrawnToday = 7;
  a.kbWithdrawnToday = a.timePurchasedToday = a.kbPurchasedToday = 7;
  RobPenalty& p = a.robPenalty;
  p.lockoutDays = 2;
  p.bankedTimeFineDays = 1;
  p.bankedKbFineDays = 3;
  p.bbsTimeFineDays = 2;
  p.bbsKbFineDays = 1;
  p.bankedTimeFineRate = 0.5;
  p.bankedKbFineRate = 0.5;
  p.bbsTimeFine = 30;
  p.bbsKbFine = 500;

  const NightOutcome night = ApplyNight(a, Defaults());
  EXPECT_EQ(p.lockoutDays, 1);
  EXPECT_EQ(p.bankedTimeFineDays, 0);
  EXPECT_EQ(p.bankedKbFineDays, 2);
  EXPECT_EQ(p.bbsTimeFineDays, 1);
  EXPECT_EQ(p.bbsKbFineDays, 0);
  EXPECT_EQ(a.timeBanked, 510);  // halved, then 2 % interest
  EXPECT_EQ(a.kbBanked, 1530);
  EXPECT_TRUE(night.chargeMinutes);
  EXPECT_TRUE(night.chargeKb);
  // The account has no loans, so these totals are the BBS fines alone, with no collected share
  // mixed in.
  EXPECT_EQ(night.minutesTodayAdded, 30);
  EXPECT_EQ(night.kbTodayAdded, 500);
  for (const std::int32_t counter : {a.timeDepositedToday, a.kbDepositedToday, a.timeWithdrawnToday,
                                     a.kbWithdrawnToday, a.timePurchasedToday, a.kbPurchasedToday})
    EXPECT_EQ(counter, 0);
}

// The charge flags and the amounts are separate results: a loan of 10 yields a share of 0.5, cut
// to 0, but still sets chargeMinutes.
TEST(MaintenanceNight, NightlyLoanCollection) {
  struct Case {
    const char* what;
    std::uint8_t collect;
    std::int32_t timeLoan, kbLoan;
    bool chargeMinutes, chargeKb;
    std::int64_t minutesAdded, kbAdded;
    std::int32_t timeLoanAfter, kbLoanAfter;
  };
  // The minutes in the first row pin the order: 100 - 5 = 95, plus 1.9 cut to 1, gives 96, whereas
  // interest first would give 102 - 5 = 97. The KB figures come to 969 either way.
  const Case cases[] = {
      // 5 % collected, then 2 % interest on the rest.
      {"both loans", 1, 100, 1000, true, true, 5, 50, 96, 969},
      {"collection switched off", 0, 100, 1000, false, false, 0, 0, 102, 1020},
      {"a share below one still touches the counter", 1, 10, 0, true, false, 0, 0, 10, 0},
      {"no loan, no charge", 1, 0, 0, false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    BankConfig config = Defaults();
    config.collectLoansNightly = c.collect;
    BankAccount a;
    a.timeLoan = c.timeLoan;
    a.kbLoan = c.kbLoan;
    const NightOutcome night = ApplyNight(a, config);
    EXPECT_EQ(night.chargeMinutes, c.chargeMinutes) << c.what;
    EXPECT_EQ(night.chargeKb, c.chargeKb) << c.what;
    EXPECT_EQ(night.minutesTodayAdded, c.minutesAdded) << c.what;
    EXPECT_EQ(night.kbTodayAdded, c.kbAdded) << c.what;
    EXPECT_EQ(a.timeLoan, c.timeLoanAfter) << c.what;
    EXPECT_EQ(a.kbLoan, c.kbLoanAfter) << c.what;
  }
}

TEST(MaintenanceNight, AmountsAtTheEdgesStayInRange) {
  BankConfig config = Defaults();
  config.nightlyTimeLoanRate = 3.0;  // collects more than is owed
  config.timeLoanRate = 0;
  BankAccount a;
  a.timeBanked = kMax;
  a.kbBanked = kMax;
  a.timeLoan = kMax;
  // Without insurance no premium is taken, which would otherwise pull the balance back below the
  // limit and hide the clamp.
  a.insuranceDays = 0;
  const NightOutcome night = ApplyNight(a, config);
  EXPECT_EQ(a.timeBanked, kMax);
  EXPECT_EQ(a.kbBanked, kMax);
  // minutesTodayAdded is compared as a 64-bit value, so an unclamped share of three times kMax
  // would show here.
  EXPECT_EQ(night.minutesTodayAdded, kMax);  // the collected share is clamped
  EXPECT_EQ(a.timeLoan, 0);
}

// The return first reduces the loan and only the remainder reaches the balance: 114 against a loan
// of 50 leaves 64, and 10 + 64 = 74. Against a loan of 200 nothing remains, so the balance stays
// at 10. A loan of -20 adds to the remainder: 114 + 20 + 10 = 144.
TEST(MaintenanceNight, InvestmentReturnPaysTheLoanFirst) {
  struct Case {
    const char* what;
    std::int32_t loan, banked, amount;
    std::int32_t loanAfter, bankedAfter;
  };
  const Case cases[] = {
      {"return larger than the loan", 50, 10, 114, 0, 74},
      {"return smaller than the loan", 200, 10, 114, 86, 10},
      {"no loan", 0, 10, 114, 0, 124},
      {"a negative loan is settled into the balance", -20, 10, 114, 0, 144},
      {"the balance is clamped", 0, kMax, 114, 0, kMax},
  };
  for (const Case& c : cases) {
    BankAccount time;
    time.timeLoan = c.loan;
    time.timeBanked = c.banked;
    PayTimeReturn(time, c.amount);
    EXPECT_EQ(time.timeLoan, c.loanAfter) << c.what;
    EXPECT_EQ(time.timeBanked, c.bankedAfter) << c.what;
    // A fresh account for the KB side, so both payment functions meet the same starting figures
    // and must follow the same rules.
    BankAccount kb;
    kb.kbLoan = c.loan;
    kb.kbBanked = c.banked;
    PayKbReturn(kb, c.amount);
    EXPECT_EQ(kb.kbLoan, c.loanAfter) << c.what;
    EXPECT_EQ(kb.kbBanked, c.bankedAfter) << c.what;
  }
}

}  // namespace
