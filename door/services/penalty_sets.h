#pragma once
// The robbery penalty sets: which one applies to a caller, what being caught
// adds to the caller's own penalty record and costs the call, and the list of
// the penalties as the caller is shown them.
#include <cstdint>
#include <string>

#include "common/records/bank_config.h"
#include "common/records/rob_penalty.h"

// Penalty item bits of bankRobPenaltyItems and userRobPenaltyItems.
enum PenaltyItem : std::uint16_t {
  kPenaltyLockout = 1,
  kPenaltyBankedTimeFine = 2,
  kPenaltyBankedKbFine = 4,
  kPenaltyBbsTimeFine = 8,
  kPenaltyBbsKbFine = 16,
};

// The first of sets 1..10 whose security level is the caller's, else set 0.
int PenaltySetFor(const BankConfig& config, std::int32_t securityLevel);
// The set that applies to the caller of this call.
const RobPenalty& CallersPenaltySet();

// A second offence adds to what is left of the first: the day counters (held
// at 255, the most their byte holds) and the fines add up, the rates are
// replaced.  Then every day counter whose item is not in `mask` is cleared.
void ChargePenalty(RobPenalty& record, const RobPenalty& set, std::uint16_t mask);

// What a caught robber loses from the call: a share of the call's whole
// allowance (seconds) and of the KB left.  The minutes are never more than
// the call can give while keeping five, and neither loss is ever negative or
// more than there is.
struct CallLoss {
  std::int32_t minutes = 0;
  std::int32_t kb = 0;
};
CallLoss CaughtLoss(double timeLimitSeconds, std::int32_t minutesLeft, std::int32_t kbLeft, double timeRate,
                    double kbRate);

// A rate as a whole percentage, truncated (0.75 -> 75).
std::int32_t RatePercent(double rate);

// One row per item of `mask`, in bit order, with the values of `set`.
std::string PenaltyListText(const RobPenalty& set, std::uint16_t mask);
// The shares of the call that being caught also costs.
std::string CallFineText(const RobPenalty& set);
