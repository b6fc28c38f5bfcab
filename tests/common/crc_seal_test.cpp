/*
 * Checks the CRC-32 routines against a bit-at-a-time calculation, then the scrambled text that
 * carries such a CRC as a seal. The CRC register starts at all ones and is returned without the
 * final complement, so results are the inverse of the commonly published ones. A seal goes from
 * buffer to CRC, to four bytes low byte first, to a scrambled text behind its key byte. Verifying
 * undoes the scrambling and compares the value with the CRC of the buffer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/crc32.h"
#include "common/crc32_clmul.h"
#include "common/seal.h"

namespace {

// Buffers of every length around the eight-byte steps agree with the plain
// bytewise definition.
TEST(Crc32, AnyLengthMatchesTheBytewiseDefinition) {
  // Reference with no tables or wide steps: the byte enters at the low end and eight shifts
  // follow, with the reflected polynomial applied when a 1 bit falls out.
  const auto bytewise = [](std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
      crc ^= b;
      for (int k = 0; k < 8; ++k) crc = (crc & 1) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc;
  };
  // Past 64 bytes the carry-less multiply takes over where the processor
  // has it: every length up to a few of its 64-byte steps, then record sizes.
  std::vector<std::uint8_t> bytes;
  for (std::size_t n = 0; n < 300; ++n) {
    EXPECT_EQ(Crc32OfBuffer(bytes), bytewise(bytes)) << n << " bytes";
    // Appended after the comparison, so the first pass checks the empty buffer and the last one
    // 299 bytes.
    bytes.push_back(static_cast<std::uint8_t>(n * 37 + 11 + (n >> 3)));
  }
  // Neither 1306 nor 1308 is a multiple of 16 (81 * 16 leaves 10 and 12), so a tail remains after
  // the wide steps.
  bytes.assign(1306, 0xA5);
  EXPECT_EQ(Crc32OfBuffer(bytes), bytewise(bytes));
  bytes.assign(1308, 0xFF);
  EXPECT_EQ(Crc32OfBuffer(bytes), bytewise(bytes));
  bytes.assign(4096, 0);
  EXPECT_EQ(Crc32OfBuffer(bytes), bytewise(bytes));
}

// The folding path on its own, from registers other than the start value.
TEST(Crc32, CarrylessPathMatchesTheTables) {
  // The skip returns from the test, so the folding code is not entered on a processor that lacks
  // the instruction.
  if (!Crc32ClmulAvailable()) GTEST_SKIP() << "no PCLMULQDQ on this processor";
  std::vector<std::uint8_t> bytes(1024);
  std::uint32_t seed = 12345;
  // The top byte of the generator is taken because the low bits of such a sequence repeat after a
  // short period.
  for (auto& b : bytes) b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  for (const std::uint32_t start : {0u, 0xFFFFFFFFu, 0x12345678u}) {
    // Lengths here start at 64 and stay multiples of 16; buffers of other lengths are covered
    // through Crc32OfBuffer above.
    for (std::size_t n = 64; n <= bytes.size(); n += 16) {
      std::uint32_t tables = start;
      for (std::size_t i = 0; i < n; ++i) {
        tables ^= bytes[i];
        for (int k = 0; k < 8; ++k) tables = (tables & 1) != 0 ? 0xEDB88320u ^ (tables >> 1) : tables >> 1;
      }
      ASSERT_EQ(Crc32ClmulUpdate(start, bytes.data(), n), tables) << n << " bytes from " << start;
    }
  }
}

// The CRC of a changed buffer from the CRC before the change equals the CRC
// computed afresh: no change, one byte at either end, stretches of every
// length at every place, and buffers of both record lengths.
TEST(Crc32, OfChangedMatchesAFreshCrc) {
  // The seed must not be zero, or the shifts and XORs would yield zero for good. Being fixed, it
  // makes a failure repeatable.
  std::uint32_t state = 2463534242u;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  for (const std::size_t n : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{126},
                              std::size_t{1306}, std::size_t{3000}}) {
    std::vector<std::uint8_t> before(n);
    for (auto& b : before) b = static_cast<std::uint8_t>(next());
    const std::uint32_t crc = Crc32OfBuffer(before);
    EXPECT_EQ(Crc32OfChanged(crc, before, before), crc);
    for (int round = 0; round < 300; ++round) {
      std::vector<std::uint8_t> after = before;
      const std::size_t from = round == 0 ? 0 : round == 1 ? n - 1 : next() % n;
      // Since from is below n, the divisor is at least 1 and the stretch ends inside the buffer:
      // with n = 7 and from = 5 the length is 1 or 2.
      const std::size_t length = round < 2 ? 1 : 1 + next() % (n - from);
      for (std::size_t i = from; i < from + length; ++i) after[i] = static_cast<std::uint8_t>(next());
      ASSERT_EQ(Crc32OfChanged(crc, before, after), Crc32OfBuffer(after)) << n << " " << from << " " << length;
    }
  }
  const std::vector<std::uint8_t> shorter(5, 1);
  // Buffers of different lengths have no common positions to compare, so the result must be the
  // fresh CRC of the second one, despite the 0 given as the old CRC.
  EXPECT_EQ(Crc32OfChanged(0, shorter, std::vector<std::uint8_t>(6, 2)), Crc32OfBuffer(std::vector<std::uint8_t>(6, 2)));
}

TEST(Crc32, KnownVectors) {
  EXPECT_EQ(Crc32OfText("abc"), 0xCADBBE3Du);  // complement of the usual 352441C2
  EXPECT_EQ(Crc32OfText("123456789"), ~0xCBF43926u);
  EXPECT_EQ(Crc32OfText(""), 0xFFFFFFFFu);
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(Crc32OfBuffer(abc), 0xCADBBE3Du);
}

TEST(Scramble, RoundTripsWithEveryKey) {
  // The length is given because the text begins with a zero byte, at which a plain C string would
  // end.
  const std::string text("\x00\xFF\x7F\x80 az", 7);
  for (int key = 1; key <= 127; ++key) {
    const std::string s = ScrambleTextWithKey(text, static_cast<std::uint8_t>(key));
    ASSERT_EQ(s.size(), text.size() + 1);
    EXPECT_EQ(static_cast<std::uint8_t>(s[0]), key);
    EXPECT_EQ(DescrambleText(s), text) << key;
  }
}

TEST(Scramble, FollowsTheRecipe) {
  // 1 2 3 -> (1+2) (2+3) 3 -> plus key 10 -> 10 13 15 13
  EXPECT_EQ(ScrambleTextWithKey("\x01\x02\x03", 10), "\x0A\x0D\x0F\x0D");
  // An empty text still yields its key byte, and both that lone key and an empty string descramble
  // to nothing.
  EXPECT_EQ(ScrambleTextWithKey("", 5), "\x05");
  EXPECT_EQ(DescrambleText(""), "");
  EXPECT_EQ(DescrambleText("\x05"), "");
}

std::vector<std::uint8_t> Bytes(std::size_t n) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

TEST(Seal, VerifiesWhateverTheKeyAndFailsAfterOneChangedByte) {
  std::vector<std::uint8_t> bytes = Bytes(160);
  std::set<std::string> texts;
  for (int i = 0; i < 40; ++i) {
    const std::string seal = SealText(bytes);
    ASSERT_EQ(seal.size(), 5u);
    EXPECT_GE(static_cast<std::uint8_t>(seal[0]), 1);
    EXPECT_LE(static_cast<std::uint8_t>(seal[0]), 127);
    // The key differs from call to call, but the value recovered must not depend on it.
    EXPECT_EQ(SealValue(seal), Crc32OfBuffer(bytes));
    EXPECT_TRUE(SealVerifies(bytes, seal));
    texts.insert(seal);
  }
  EXPECT_GT(texts.size(), 1u);  // random keys give different texts

  const std::string seal = SealText(bytes);
  for (std::size_t at : {std::size_t{0}, std::size_t{80}, std::size_t{159}}) {
    std::vector<std::uint8_t> changed = bytes;
    // One flipped bit is certain to change a CRC-32, so these refusals do not hang on luck,
    // whether the byte is first, middle or last.
    changed[at] ^= 0x01;
    EXPECT_FALSE(SealVerifies(changed, seal)) << at;
  }
}

TEST(Seal, ValueIsTheCrcLowByteFirst) {
  const std::string raw("\x78\x56\x34\x12", 4);
  EXPECT_EQ(SealValue(ScrambleTextWithKey(raw, 99)), 0x12345678u);
}

TEST(Seal, EmptyOrDamagedSealTextNeverVerifies) {
  const std::vector<std::uint8_t> bytes = Bytes(10);
  const std::string seal = SealText(bytes);
  EXPECT_FALSE(SealVerifies(bytes, ""));
  EXPECT_FALSE(SealVerifies(bytes, seal.substr(0, 4)));
  std::string changed = seal;
  // Index 2 holds the sum of the second and third CRC bytes plus the key. Raising it by one shifts
  // the first two decoded bytes and leaves the other two, so the value must differ.
  changed[2] = static_cast<char>(changed[2] + 1);
  EXPECT_FALSE(SealVerifies(bytes, changed));
}

}  // namespace
