/*
 * Works out what an investment may draw, how the amount is split, how its record is built and
 * which stored records count, without changing any account itself.
 */
#include "door/services/investment_rules.h"

#include "common/lstring.h"
#include "common/real_convert.h"
#include "common/seal.h"
#include "common/text.h"
#include "door/services/transaction_maxima.h"

InvestmentOffer InvestmentOfferFor(std::int32_t banked, std::int32_t leftInCall, std::int32_t cap) {
  // Added in 64 bits, as two large balances could overflow. 100 banked and 30 left give 125; a cap
  // of 60 then makes the maximum 60.
  const std::int64_t m = std::int64_t{banked} + leftInCall - kMinutesKeptInCall;
  if (m < kMinutesKeptInCall) return {false, 0};
  return {true, ClampToLong(cap < m ? cap : m)};
}

InvestmentDraw DrawInvestment(std::int32_t amount, std::int32_t banked) {
  if (amount <= banked) return {amount, 0};
  // The whole balance goes, a negative one too: the call then pays it off.
  return {banked, ClampToLong(std::int64_t{amount} - banked)};
}

Investment MakeInvestment(InvestmentKind kind, const std::string& owner, std::int32_t amount, std::int32_t days,
                          double rate) {
  Investment inv;
  inv.ownerName = CutText(owner, 99);
  if (kind == InvestmentKind::kTime) {
    inv.minutesAmount = amount;
    inv.minutesTermDays = days;
  } else {
    inv.kbAmount = amount;
    inv.kbTermDays = days;
  }
  inv.daysLeft = days;
  inv.dailyRate = rate;
  // Sealed last, so that the seal is made over the finished fields.
  SealRecord(inv);
  return inv;
}

bool CountsAsInvestment(std::span<const std::uint8_t> raw, std::string_view upperOwner, InvestmentKind kind) {
  if (raw.size() < Investment::kSize) return false;
  if (UpperCase(DecodeLString(raw.first(100))) != upperOwner) return false;
  if (!RecordSealVerifies<Investment>(raw)) return false;
  const Investment inv = DecodeRecord<Investment>(raw);
  return (kind == InvestmentKind::kTime ? inv.minutesAmount : inv.kbAmount) > 0;
}
