// The defaults as bytes of VLTRN.CFG, checked at their offsets in the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "door/bank/config.h"
#include "support/bytes.h"

namespace {

// Takes the defaults through the encoder without touching a file, so a wrong byte points at
// SetConfigDefaults or EncodeRecord and not at the command around them.
std::vector<std::uint8_t> DefaultBytes() {
  BankConfig config;
  SetConfigDefaults(config);
  const auto bytes = EncodeRecord(config);
  return {bytes.begin(), bytes.end()};
}

// The range is not checked: at + n must not exceed the size of `b`. The casts are there because
// iterator offsets are signed.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t n) {
  return {b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n)};
}

using testsupport::Bytes;
using testsupport::I32At;
using testsupport::TextAt;

TEST(SetupDefaults, ScalarsAndTextsAtTheirOffsets) {
  const Bytes b = DefaultBytes();
  ASSERT_EQ(b.size(), 5691u);
  const std::string header(b.begin(), b.begin() + 36);
  EXPECT_EQ(header, std::string("Vaulteron v2.00a Configuration File\x1A"));
  EXPECT_EQ(b[36], 1);   // bbsType
  EXPECT_EQ(b[37], 2);   // logStyle
  EXPECT_EQ(TextAt(b, 38), "D:\\RA\\RA.LOG");
  EXPECT_EQ(b[138], 1);  // ansiCorrection
  EXPECT_EQ(b[139], 4);  // localSpeedClass
  // The first byte is the exponent, where 0x81 stands for a factor of 1. The 0x40 in the last byte
  // adds one half to the implied leading 1, which gives 1.5.
  EXPECT_EQ(Slice(b, 140, 6), (Bytes{0x81, 0, 0, 0, 0, 0x40}));  // pauseSeconds 1.5
  // A 16-bit set of flags with the low byte first; 31 is 1 + 2 + 4 + 8 + 16, so all five penalty
  // items are on.
  EXPECT_EQ(Slice(b, 1191, 2), (Bytes{31, 0}));
  EXPECT_EQ(Slice(b, 1193, 2), (Bytes{31, 0}));
  EXPECT_EQ(TextAt(b, 1195), "City, Province");
  EXPECT_EQ(TextAt(b, 1295), "Unnamed BBS");
  EXPECT_EQ(TextAt(b, 1395), "System Operator");
  EXPECT_EQ(TextAt(b, 1495), "MODULES\\");
  EXPECT_EQ(Slice(b, 1607, 7), (Bytes{1, 15, 9, 11, 0, 0, 1}));  // colours, status bar, collectLoansNightly
}

TEST(SetupDefaults, TextFieldsAreZeroBeyondTheirLength) {
  const Bytes b = DefaultBytes();
  // The field starts at 38 with its length byte and the default path has 12 characters, so bytes
  // 51 to 137 are unused and must not carry stray memory into the file.
  for (std::size_t i = 38 + 1 + 12; i < 138; ++i) EXPECT_EQ(b[i], 0) << "byte " << i;
}

TEST(SetupDefaults, PerClassArraysHoldSixEqualValues) {
  const Bytes b = DefaultBytes();
  // Six values of four bytes make 24, the distance from one offset to the next, so the arrays fill
  // 188 to 715 without a gap.
  const struct { std::size_t offset; std::int32_t value; } cases[] = {
      {188, 1000}, {212, 60},  {236, 15},   {260, 250},  {284, 10},   {308, 100},  {332, 60},   {356, 1000},
      {380, 60},   {404, 1000}, {428, 2000}, {452, 14},  {476, 10},   {500, 120},  {524, 14},   {548, 10},
      {572, 60},   {596, 1000}, {620, 2000}, {644, 2000}, {668, 120}, {692, 120},
  };
  for (const auto& c : cases)
    for (std::size_t k = 1; k <= 6; ++k) EXPECT_EQ(I32At(b, c.offset + 4 * (k - 1)), c.value) << c.offset << " class " << k;
}

TEST(SetupDefaults, RatesAsReal6) {
  const Bytes b = DefaultBytes();
  // One step down in the exponent byte halves the value: 0x81 is 1 and 0x80 is 0.5. With 0x40 in
  // the last byte the latter becomes 0.5 * 1.5 = 0.75.
  const Bytes half{0x80, 0, 0, 0, 0, 0};
  const Bytes one{0x81, 0, 0, 0, 0, 0};
  const Bytes threeQuarters{0x80, 0, 0, 0, 0, 0x40};
  EXPECT_EQ(Slice(b, 740 + 9, 6), half);              // bankedTimeFineRate
  EXPECT_EQ(Slice(b, 740 + 15, 6), half);             // bankedKbFineRate
  EXPECT_EQ(Slice(b, 740 + 29, 6), threeQuarters);    // timeLeftFineRate
  EXPECT_EQ(Slice(b, 740 + 35, 6), one);              // kbLeftFineRate
  // The other rates are not exact in binary; they decode to their decimals.
  const struct { std::size_t offset; double value; } rates[] = {
      {146, 0.10}, {152, 0.005}, {158, 0.005}, {164, 0.02}, {170, 0.02}, {176, 0.02}, {182, 0.02}, {716, 0.15},
      {722, 0.15}, {728, 0.25},  {734, 0.25},  {1595, 0.05}, {1601, 0.05}, {1614, 0.15}, {1620, 0.15},
  };
  // The tolerance grows with the value. The format keeps 39 bits of fraction, a relative error of
  // about 2e-12 at most, so 1e-11 admits rounding but not a wrong digit.
  for (const auto& r : rates) EXPECT_NEAR(DecodeReal6(Slice(b, r.offset, 6)), r.value, r.value * 1e-11) << r.offset;
}

TEST(SetupDefaults, PenaltySetZeroFilledAndTheOthersEmpty) {
  const Bytes b = DefaultBytes();
  EXPECT_EQ(I32At(b, 740), 0);                           // securityLevel of set 0 unused
  EXPECT_EQ(Slice(b, 744, 5), (Bytes{3, 3, 3, 3, 3}));    // the five day counters
  EXPECT_EQ(I32At(b, 761), 30);                          // bbsTimeFine
  EXPECT_EQ(I32At(b, 765), 500);                         // bbsKbFine
  // Set 1 starts at 740 + 41 = 781, and the ten unused sets end at 1191, where the penalty item
  // flags begin.
  for (std::size_t i = 781; i < 1191; ++i) EXPECT_EQ(b[i], 0) << "byte " << i;
}

TEST(SetupDefaults, ReservedAreaIsZero) {
  const Bytes b = DefaultBytes();
  for (std::size_t i = 1626; i < 5691; ++i) ASSERT_EQ(b[i], 0) << "byte " << i;
}

// Starts from a record already in use, because init --force relies on nothing old surviving in
// numbers, texts or the reserved area.
TEST(SetupDefaults, OverwritesEveryEarlierValue) {
  BankConfig config;
  config.reserved[100] = 7;
  config.robPenalties[5].lockoutDays = 9;
  config.bbsName = "Old";
  SetConfigDefaults(config);
  EXPECT_EQ(config.reserved[100], 0);
  EXPECT_EQ(config.robPenalties[5].lockoutDays, 0);
  EXPECT_EQ(config.bbsName, "Unnamed BBS");
}

}  // namespace
