#pragma once
// The arithmetic of a new investment, apart from its screens.
#include <cstdint>
#include <span>
#include <string_view>

#include "common/records/investment.h"

enum class InvestmentKind { kTime, kKb };

// What an investment may draw on: the banked amount and what is left in the
// call, less five that always stay.  `enough` is false below five; otherwise
// the maximum is capped by the per-class limit.
struct InvestmentOffer {
  bool enough = false;
  std::int32_t maximum = 0;
};
InvestmentOffer InvestmentOfferFor(std::int32_t banked, std::int32_t leftInCall, std::int32_t cap);

// An amount taken from the balance first and the rest from the call; the
// balance ends at 0 whenever the call pays a part.
struct InvestmentDraw {
  std::int32_t fromBank = 0;
  std::int32_t fromCall = 0;
};
InvestmentDraw DrawInvestment(std::int32_t amount, std::int32_t banked);

// The new record, sealed: amount, term and days left of its kind, the owner and the rate.
Investment MakeInvestment(InvestmentKind kind, const std::string& owner, std::int32_t amount, std::int32_t days,
                          double rate);

// Whether one raw INVEST.DAT record counts against the owner's maximum of the
// kind: the owner's name (upper-cased, untrimmed), a seal that verifies and an
// amount of that kind above 0.
bool CountsAsInvestment(std::span<const std::uint8_t> raw, std::string_view upperOwner, InvestmentKind kind);
