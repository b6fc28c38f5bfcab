// What a new investment may draw on, how it is split between the balance and
// the call, the sealed record, and which INVEST.DAT records count against the
// caller's maximum, as tables.  The record's bytes are read at their offsets.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "common/compound_return.h"
#include "common/real6.h"
#include "common/seal.h"
#include "door/services/investment_rules.h"
#include "support/bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::I32At;
using testsupport::Put32;
using testsupport::PutText;
using testsupport::TextAt;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The maximum is the balance plus the call's remainder less five, held to the cap: 100 + 40 - 5 =
// 135, or 120 under a cap of 120. A sum below 10 is not enough and offers 0. In the last case the
// sum of two kMax values does not fit in 32 bits, yet the offer must come out as the cap.
TEST(InvestmentOffer, Table) {
  const struct {
    const char* what;
    std::int32_t banked, left, cap;
    bool enough;
    std::int32_t maximum;
  } cases[] = {
      {"banked and call less five", 100, 40, 200, true, 135},
      {"capped by the class limit", 100, 40, 120, true, 120},
      {"banked + left = 9 is too little", 4, 5, 120, false, 0},
      {"banked + left = 10 offers five", 4, 6, 120, true, 5},
      {"the call alone", 0, 60, 120, true, 55},
      {"a negative balance counts against the call", -20, 60, 120, true, 35},
      {"no overflow", kMax, kMax, kMax, true, kMax},
  };
  for (const auto& c : cases) {
    const InvestmentOffer offer = InvestmentOfferFor(c.banked, c.left, c.cap);
    EXPECT_EQ(offer.enough, c.enough) << c.what;
    EXPECT_EQ(offer.maximum, c.maximum) << c.what;
  }
}

// The balance gives the smaller of the amount and what is banked, and the call gives the rest, so
// the two parts add up to the amount. With -20 banked, a draw of 10 takes -20 from the bank and 10
// + 20 = 30 from the call.
TEST(InvestmentDraw, BalanceFirstThenTheCall) {
  const struct {
    std::int32_t amount, banked, fromBank, fromCall;
  } cases[] = {
      {120, 100, 100, 20},
      {100, 100, 100, 0},
      {30, 100, 30, 0},
      {50, 0, 0, 50},
      {10, -20, -20, 30},  // the call pays the shortfall off as well
  };
  for (const auto& c : cases) {
    const InvestmentDraw d = DrawInvestment(c.amount, c.banked);
    EXPECT_EQ(d.fromBank, c.fromBank) << c.amount << " of " << c.banked;
    EXPECT_EQ(d.fromCall, c.fromCall) << c.amount << " of " << c.banked;
  }
}

TEST(InvestmentReturn, ThePromisedAmounts) {
  // Passes the rate through its six-byte form, as a rate read from a record would be. The fraction
  // is dropped once, at the end: 100 over 14 days at 10 % is 379.75 and gives 379, whereas
  // dropping it every day would give 372.
  const double rate = DecodeReal6(EncodeReal6(0.10));
  EXPECT_EQ(CompoundReturn(100, 14, rate), 379);
  EXPECT_EQ(CompoundReturn(120, 14, rate), 455);
  EXPECT_EQ(CompoundReturn(500, 7, rate), 974);
  EXPECT_EQ(CompoundReturn(100, 3, rate), 133);
}

Bytes Raw(const Investment& inv) {
  const auto bytes = EncodeRecord(inv);
  return Bytes(bytes.begin(), bytes.end());
}

// The kind decides which amount and term are filled: minutes at 104 and 112, KB at 100 and 108.
// The other pair stays 0, and the days left at 116 start equal to the term. The seal at 126 covers
// the 126 bytes before it.
TEST(InvestmentRecord, MadeAtItsOffsetsAndSealed) {
  const Bytes time = Raw(MakeInvestment(InvestmentKind::kTime, "John Caller", 120, 14, 0.10));
  ASSERT_EQ(time.size(), 133u);
  EXPECT_EQ(TextAt(time, 0), "John Caller");
  EXPECT_EQ(I32At(time, 100), 0);
  EXPECT_EQ(I32At(time, 104), 120);
  EXPECT_EQ(I32At(time, 108), 0);
  EXPECT_EQ(I32At(time, 112), 14);
  EXPECT_EQ(I32At(time, 116), 14);
  const Real6Bytes rate = EncodeReal6(0.10);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(time[120 + i], rate[i]) << i;
  EXPECT_EQ(time[126], 5);
  EXPECT_TRUE(SealVerifies(std::span<const std::uint8_t>(time).first(126), TextAt(time, 126)));

  const Bytes kb = Raw(MakeInvestment(InvestmentKind::kKb, "John Caller", 500, 7, 0.10));
  EXPECT_EQ(I32At(kb, 100), 500);
  EXPECT_EQ(I32At(kb, 104), 0);
  EXPECT_EQ(I32At(kb, 108), 7);
  EXPECT_EQ(I32At(kb, 112), 0);
  EXPECT_EQ(I32At(kb, 116), 7);
}

// A sealed record built at the offsets.
Bytes Record(const std::string& owner, std::int32_t kb, std::int32_t minutes) {
  Bytes b(133, 0);
  PutText(b, 0, owner);
  Put32(b, 100, kb);
  Put32(b, 104, minutes);
  // The seal comes last because it is computed over the owner and the amounts; a byte changed
  // after this breaks it.
  PutText(b, 126, SealText(std::span<const std::uint8_t>(b).first(126)));
  return b;
}

// A record has to pass its seal, name the caller and hold an amount of the kind asked for. Names
// match in any letter case but are not trimmed. Each record is tested for both kinds, so one
// counted under the wrong kind shows up.
TEST(InvestmentCount, WhichRecordsCount) {
  Bytes broken = Record("John Caller", 0, 50);
  broken[104] = 51;  // changed after sealing
  const struct {
    const char* what;
    Bytes raw;
    bool time, kb;
  } cases[] = {
      {"a time investment", Record("John Caller", 0, 50), true, false},
      {"a KB investment", Record("John Caller", 200, 0), false, true},
      {"the name in another letter case", Record("jOHN cALLER", 0, 50), true, false},
      {"a blank around the name", Record(" John Caller", 0, 50), false, false},
      {"another user", Record("Someone Else", 0, 50), false, false},
      {"a broken seal", broken, false, false},
      {"a dead record", Record("", 0, 50), false, false},
      {"no amount", Record("John Caller", 0, 0), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountsAsInvestment(c.raw, "JOHN CALLER", InvestmentKind::kTime), c.time) << c.what;
    EXPECT_EQ(CountsAsInvestment(c.raw, "JOHN CALLER", InvestmentKind::kKb), c.kb) << c.what;
  }
}

}  // namespace
