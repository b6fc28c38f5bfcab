/*
 * Chooses the penalty set for a security level, adds it to an account's record and works out what
 * a caught caller loses from the running call, with the texts that announce both. The same mask
 * bits decide which day counters ChargePenalty keeps and which rows PenaltyListText shows, so a
 * new kind of penalty must be added to both.
 */
#include "door/services/penalty_sets.h"

#include <algorithm>

#include "common/cp437.h"
#include "common/real_convert.h"
#include "common/text.h"
#include "door/bank/config.h"
#include "door/bbs/bbs_caller.h"
#include "door/services/transaction_maxima.h"

namespace {

void AddDays(std::uint8_t& counter, std::uint8_t days) {
  // The sum is made in int and stops at 255, so the byte cannot wrap: 250 and 10 give 255, not 4.
  counter = static_cast<std::uint8_t>(std::min(255, counter + days));
}

// The opening of every row of a penalty list.
std::string Item() { return "`P" + std::string(1, cp437::kBullet) + " `N"; }

std::string Days(std::uint8_t days) { return LongToStr(days); }

}  // namespace

int PenaltySetFor(const BankConfig& config, std::int32_t securityLevel) {
  // Set 0 is left out of the search and serves as the answer when no level matches; among equal
  // levels the first set wins.
  for (std::size_t k = 1; k < config.robPenalties.size(); ++k)
    if (config.robPenalties[k].securityLevel == securityLevel) return static_cast<int>(k);
  return 0;
}

const RobPenalty& CallersPenaltySet() {
  return gConfig.robPenalties[static_cast<std::size_t>(PenaltySetFor(gConfig, gCaller.securityLevel))];
}

void ChargePenalty(RobPenalty& record, const RobPenalty& set, std::uint16_t mask) {
  AddDays(record.lockoutDays, set.lockoutDays);
  AddDays(record.bankedTimeFineDays, set.bankedTimeFineDays);
  AddDays(record.bankedKbFineDays, set.bankedKbFineDays);
  AddDays(record.bbsTimeFineDays, set.bbsTimeFineDays);
  AddDays(record.bbsKbFineDays, set.bbsKbFineDays);
  record.bbsTimeFine = AddClamped(record.bbsTimeFine, set.bbsTimeFine);
  record.bbsKbFine = AddClamped(record.bbsKbFine, set.bbsKbFine);
  // Days and amounts add up from one catch to the next, but the rates are replaced by those of the
  // latest set.
  record.bankedTimeFineRate = set.bankedTimeFineRate;
  record.bankedKbFineRate = set.bankedKbFineRate;
  record.timeLeftFineRate = set.timeLeftFineRate;
  record.kbLeftFineRate = set.kbLeftFineRate;

  // Done after the adding, so a kind missing from the mask also loses days left from earlier;
  // amounts and rates stay on the record.
  if ((mask & kPenaltyLockout) == 0) record.lockoutDays = 0;
  if ((mask & kPenaltyBankedTimeFine) == 0) record.bankedTimeFineDays = 0;
  if ((mask & kPenaltyBankedKbFine) == 0) record.bankedKbFineDays = 0;
  if ((mask & kPenaltyBbsTimeFine) == 0) record.bbsTimeFineDays = 0;
  if ((mask & kPenaltyBbsKbFine) == 0) record.bbsKbFineDays = 0;
}

CallLoss CaughtLoss(double timeLimitSeconds, std::int32_t minutesLeft, std::int32_t kbLeft, double timeRate,
                    double kbRate) {
  CallLoss loss;
  // The share is taken from the whole limit: 3600 seconds at a rate of 0.25 give 15 minutes.
  std::int64_t minutes = RealToLong(timeLimitSeconds / 60.0 * timeRate);
  // More than the whole allowance: what is left, less the five minutes a call keeps.
  if (static_cast<double>(minutes) * 60.0 > timeLimitSeconds) minutes = std::int64_t{minutesLeft} - kMinutesKeptInCall;
  // A rate of 1.5 on 3600 seconds gives 90 minutes, more than the 60 allowed, so with 40 left the
  // loss is 35; with 3 left the result is -2 and becomes 0 here.
  loss.minutes = ClampToLong(std::max<std::int64_t>(minutes, 0));
  const std::int32_t kb = RealToLong(LongToReal(kbLeft) * kbRate);
  // The inner max keeps the upper bound from falling below 0, as std::clamp needs; a caller at
  // -200 KB loses nothing.
  loss.kb = std::clamp(kb, 0, std::max(kbLeft, 0));
  return loss;
}

std::int32_t RatePercent(double rate) { return RealToLong(rate * 100.0); }

std::string PenaltyListText(const RobPenalty& set, std::uint16_t mask) {
  std::string text;
  // The figures are those of the set passed in, not the days summed up on the account.
  if (mask & kPenaltyLockout) text += Item() + "Access to Vaulteron for " + Days(set.lockoutDays) + " days `|";
  if (mask & kPenaltyBankedTimeFine)
    text += Item() + LongToStr(RatePercent(set.bankedTimeFineRate)) + "% of your banked time for " +
            Days(set.bankedTimeFineDays) + " days `|";
  if (mask & kPenaltyBankedKbFine)
    text += Item() + LongToStr(RatePercent(set.bankedKbFineRate)) + "% of your banked KB for " +
            Days(set.bankedKbFineDays) + " days `|";
  if (mask & kPenaltyBbsTimeFine)
    text += Item() + FormatThousands(set.bbsTimeFine) + " mins of your BBS time for " + Days(set.bbsTimeFineDays) +
            " days `|";
  if (mask & kPenaltyBbsKbFine)
    text += Item() + FormatThousands(set.bbsKbFine) + " KB of your BBS KB for " + Days(set.bbsKbFineDays) + " days";
  return text;
}

std::string CallFineText(const RobPenalty& set) {
  const std::string square(1, cp437::kBullet);
  return "`P" + square + " `NLose " + LongToStr(RatePercent(set.timeLeftFineRate)) + "% of your time left today `|" +
         "`P" + square + " `NLose " + LongToStr(RatePercent(set.kbLeftFineRate)) + "% of your KB left today";
}
