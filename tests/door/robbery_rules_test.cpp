// The arithmetic of the robbery game: the shares won or stolen, the insurance
// payback capped by the cover, the penalty set chosen by security level, the
// accumulation of penalties over offences, a caught caller's losses, the
// penalty texts, and the bank's totals over BANKINFO.DAT.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/services/bank_totals.h"
#include "door/services/combination_board.h"
#include "door/services/penalty_sets.h"
#include "door/services/robbery_rules.h"
#include "support/bytes.h"
#include "platform/fake_random.h"
#include "support/temp_dir.h"

namespace {

using namespace testsupport;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(RobberyRules, SharesAreTruncatedAndNeverMoreThanTheAmount) {
  struct Case {
    std::int64_t amount;
    double rate;
    std::int32_t expected;
  };
  const Case cases[] = {
      {200, 0.25, 50},
      {1000, 0.15, 150},
      {1003, 0.15, 150},  // 150.45
      {3, 0.25, 0},
      {100, 0.27, 27},  // not 26.999...
      {0, 0.25, 0},
      {-400, 0.25, 0},  // a negative balance (set by hand) gives nothing and takes nothing
      {100, 1.5, 100},  // a rate above 1 takes at most the whole amount
      {100, -0.5, 0},
      {std::int64_t{3} * kMax, 0.15, 966367641},  // a bank total past the 32-bit range
      {std::int64_t{30} * kMax, 0.15, kMax},
  };
  for (const Case& c : cases) EXPECT_EQ(RobberyShare(c.amount, c.rate), c.expected) << c.amount << " x " << c.rate;
}

TEST(RobberyRules, InsurancePaysBackUpToTheCover) {
  struct Case {
    std::int32_t stolenMinutes, stolenKb, coverMinutes, coverKb, minutes, kb;
  };
  const Case cases[] = {
      {50, 1000, 60, 1000, 50, 1000},  // 200 minutes robbed at 0.25: all 50 come back
      {90, 2500, 60, 1000, 60, 1000},  // capped by the cover
      {0, 0, 60, 1000, 0, 0},
      {50, 100, 0, 0, 0, 0},
      {50, 100, -5, -5, 0, 0},  // a negative cover pays nothing rather than taking more
  };
  for (const Case& c : cases) {
    const Reimbursement r = InsurancePayback(c.stolenMinutes, c.stolenKb, c.coverMinutes, c.coverKb);
    EXPECT_EQ(r.minutes, c.minutes) << c.stolenMinutes << " stolen, cover " << c.coverMinutes;
    EXPECT_EQ(r.kb, c.kb) << c.stolenKb << " stolen, cover " << c.coverKb;
  }
}

TEST(PenaltySets, TheFirstSetOfTheCallersLevelElseSetZero) {
  BankConfig config;
  config.robPenalties[3].securityLevel = 20;
  config.robPenalties[5].securityLevel = 100;
  config.robPenalties[8].securityLevel = 100;
  for (int k = 1; k <= 10; ++k)
    if (k != 3 && k != 5 && k != 8) config.robPenalties[static_cast<std::size_t>(k)].securityLevel = 9999;
  EXPECT_EQ(PenaltySetFor(config, 100), 5);
  EXPECT_EQ(PenaltySetFor(config, 20), 3);
  EXPECT_EQ(PenaltySetFor(config, 50), 0);
  config.robPenalties[0].securityLevel = 50;  // set 0 is never matched by level
  EXPECT_EQ(PenaltySetFor(config, 50), 0);
}

RobPenalty StandardSet() {
  RobPenalty s;
  s.lockoutDays = 3;
  s.bankedTimeFineDays = 3;
  s.bankedKbFineDays = 4;
  s.bbsTimeFineDays = 5;
  s.bbsKbFineDays = 6;
  s.bankedTimeFineRate = 0.5;
  s.bankedKbFineRate = 0.4;
  s.bbsTimeFine = 30;
  s.bbsKbFine = 500;
  s.timeLeftFineRate = 0.75;
  s.kbLeftFineRate = 1.0;
  return s;
}

TEST(PenaltySets, ASecondOffenceAddsCountersAndFinesAndReplacesTheRates) {
  RobPenalty record;  // what is left of a first offence
  record.securityLevel = 7;
  record.lockoutDays = 1;
  record.bankedTimeFineDays = 2;
  record.bbsKbFineDays = 254;
  record.bbsTimeFine = 30;
  record.bbsKbFine = kMax - 100;
  record.bankedTimeFineRate = 0.9;
  record.timeLeftFineRate = 0.1;

  ChargePenalty(record, StandardSet(), 31);
  EXPECT_EQ(record.securityLevel, 7);  // not part of the charge
  EXPECT_EQ(record.lockoutDays, 4);
  EXPECT_EQ(record.bankedTimeFineDays, 5);
  EXPECT_EQ(record.bankedKbFineDays, 4);
  EXPECT_EQ(record.bbsTimeFineDays, 5);
  EXPECT_EQ(record.bbsKbFineDays, 255);  // 260 held at the byte's top, not wrapped to 4
  EXPECT_EQ(record.bbsTimeFine, 60);
  EXPECT_EQ(record.bbsKbFine, kMax);  // held at the 32-bit top
  EXPECT_EQ(record.bankedTimeFineRate, 0.5);
  EXPECT_EQ(record.bankedKbFineRate, 0.4);
  EXPECT_EQ(record.timeLeftFineRate, 0.75);
  EXPECT_EQ(record.kbLeftFineRate, 1.0);
}

TEST(PenaltySets, TheMaskClearsEveryCounterItLeavesOut) {
  struct Case {
    std::uint16_t mask;
    std::array<int, 5> counters;
  };
  const Case cases[] = {
      {31, {4, 3, 4, 5, 6}},
      {0, {0, 0, 0, 0, 0}},  // also the counters left from before
      {kPenaltyLockout, {4, 0, 0, 0, 0}},
      {kPenaltyBankedKbFine | kPenaltyBbsKbFine, {0, 0, 4, 0, 6}},
  };
  for (const Case& c : cases) {
    RobPenalty record;
    record.lockoutDays = 1;
    record.bbsTimeFineDays = 9;
    ChargePenalty(record, StandardSet(), c.mask);
    const std::array<int, 5> got{record.lockoutDays, record.bankedTimeFineDays, record.bankedKbFineDays,
                                 record.bbsTimeFineDays - (c.mask & kPenaltyBbsTimeFine ? 9 : 0),
                                 record.bbsKbFineDays};
    EXPECT_EQ(got, c.counters) << "mask " << c.mask;
    EXPECT_EQ(record.bbsTimeFine, 30) << "the fines add up whatever the mask";
    EXPECT_EQ(record.timeLeftFineRate, 0.75);
  }
}

TEST(PenaltySets, ACaughtCallerLosesSharesOfTheAllowanceAndOfTheKbLeft) {
  struct Case {
    double timeLimit;
    std::int32_t minutesLeft, kbLeft;
    double timeRate, kbRate;
    std::int32_t minutes, kb;
  };
  const Case cases[] = {
      {1800, 30, 1000, 0.75, 1.0, 22, 1000},  // 22.5 of the whole 30-minute allowance
      {1800, 3, 1000, 0.75, 0.5, 22, 500},    // however much of the call has passed
      {3600, 60, 999, 0.5, 0.25, 30, 249},
      {3600, 60, 1000, 0.0, 0.0, 0, 0},
      {3600, 40, 1000, 2.0, 1.0, 35, 1000},   // more than the allowance: what is left less five
      {3600, 3, 1000, 2.0, 1.0, 0, 1000},     // ...never a negative loss that would give minutes
      {3600, 60, 1000, -0.5, -0.5, 0, 0},     // negative rates take nothing and give nothing
      {3600, 60, 1000, 0.5, 1.5, 30, 1000},   // never more KB than are left
      {3600, 60, -20, 0.5, 1.0, 30, 0},
  };
  for (const Case& c : cases) {
    const CallLoss loss = CaughtLoss(c.timeLimit, c.minutesLeft, c.kbLeft, c.timeRate, c.kbRate);
    EXPECT_EQ(loss.minutes, c.minutes) << c.timeLimit << " s, " << c.minutesLeft << " left, rate " << c.timeRate;
    EXPECT_EQ(loss.kb, c.kb) << c.kbLeft << " KB left, rate " << c.kbRate;
  }
}

TEST(PenaltySets, TheListShowsTheItemsOfTheMaskInBitOrder) {
  const std::string square = "\xFE";
  const RobPenalty s = StandardSet();
  EXPECT_EQ(PenaltyListText(s, 31),
            "`P" + square + " `NAccess to Vaulteron for 3 days `|" +                //
                "`P" + square + " `N50% of your banked time for 3 days `|" +         //
                "`P" + square + " `N40% of your banked KB for 4 days `|" +           //
                "`P" + square + " `N30 mins of your BBS time for 5 days `|" +        //
                "`P" + square + " `N500 KB of your BBS KB for 6 days");
  RobPenalty big = s;
  big.bbsKbFine = 12500;
  EXPECT_EQ(PenaltyListText(big, kPenaltyLockout | kPenaltyBbsKbFine),
            "`P" + square + " `NAccess to Vaulteron for 3 days `|`P" + square +
                " `N12,500 KB of your BBS KB for 6 days");
  EXPECT_EQ(PenaltyListText(s, 0), "");
  EXPECT_EQ(CallFineText(s), "`P" + square + " `NLose 75% of your time left today `|`P" + square +
                                 " `NLose 100% of your KB left today");
}

TEST(PenaltySets, PercentagesAreWholeAndTruncated) {
  EXPECT_EQ(RatePercent(0.75), 75);
  EXPECT_EQ(RatePercent(0.155), 15);
  EXPECT_EQ(RatePercent(0.29), 29);  // not 28.999...
  EXPECT_EQ(RatePercent(1.0), 100);
}

TEST(CombinationBoard, EighteenDrawsRowByRowThenTheOutcomeIsADrawOfItsOwn) {
  platform::FakeRandom random{0, 1, 39, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                              2,   // the draw for a typed 3: opens
                              4};  // for another typed 3: does not
  platform::SetRandomSource(&random);
  const CombinationBoard board = DrawCombinationBoard();
  EXPECT_EQ(random.Draws(), 18);
  EXPECT_EQ(BoardText(board, " `|`|`NTry Which Vault Combination: "),
            "`H#`N1`B) `P00`B-`P01`B-`P39 `H#`N2`B) `P02`B-`P03`B-`P04 `H#`N3`B) `P05`B-`P06`B-`P07 `H#`N4`B) "
            "`P08`B-`P09`B-`P10 `H#`N5`B) `P11`B-`P12`B-`P13 `H#`N6`B) `P14`B-`P15`B-`P16 `H#`N0`B) `PLose Your "
            "Nerve `|`|`NTry Which Vault Combination: ");
  EXPECT_TRUE(CombinationOpens(3));
  EXPECT_FALSE(CombinationOpens(3));
  EXPECT_EQ(random.Draws(), 20);
  platform::SetRandomSource(nullptr);
}

// Accounts with the two balances at their literal offsets.
Bytes Account(const std::string& name, std::int32_t timeBanked, std::int32_t kbBanked) {
  Bytes b(1313, 0);
  PutText(b, 0, name);
  Put32(b, 266, timeBanked);
  Put32(b, 270, kbBanked);
  return b;
}

TEST(BankTotals, EveryRecordCountsInSixtyFourBits) {
  TempDir dir;
  CloseBankFile();
  gCall.dataDirectory = dir.Path();
  Bytes file;
  for (const Bytes& r : {Account("Caller", 100, 1000), Account("Rich", kMax, kMax), Account("Richer", kMax, 5),
                         Account("Owing", -50, 0)}) {
    file.insert(file.end(), r.begin(), r.end());
  }
  WriteBytes(dir.File("BANKINFO.DAT"), file);
  const BankTotals totals = TotalBanked();
  EXPECT_EQ(totals.time, std::int64_t{2} * kMax + 50);
  EXPECT_EQ(totals.kb, std::int64_t{kMax} + 1005);
  EXPECT_EQ(TotalBankedTime(), totals.time);
  EXPECT_EQ(TotalBankedKb(), totals.kb);
  CloseBankFile();
}

}  // namespace
