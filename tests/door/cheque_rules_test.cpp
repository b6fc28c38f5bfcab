// The rules of a cheque as tables: the words with their unit, the payee as
// stored and whether it fits, the signature's field and comparison, and what
// an entry does with each record of CHEQUES.DAT (records built at their offsets).
#include <gtest/gtest.h>

#include <string>

#include "common/seal.h"
#include "door/correspondence/cheque_rules.h"
#include "support/bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::Put32;
using testsupport::PutText;
using testsupport::TextAt;

TEST(ChequeWords, WordsAndUnit) {
  EXPECT_EQ(ChequeWords(45, kChequeMinutes), "Fourty Five Min");
  EXPECT_EQ(ChequeWords(1000, kChequeKb), "One Thousand KB");
  EXPECT_EQ(ChequeWords(7, 2), "Seven");  // another currency value: no unit
  EXPECT_EQ(ChequeWords(123456, kChequeKb), "123 Thousand, Four Hundred Fifty Six KB");
}

TEST(ChequePayee, TrimmedAndAtMostThirty) {
  EXPECT_EQ(PayeeName("  Mary Payee  "), "Mary Payee");
  EXPECT_EQ(PayeeName("Mary  Payee"), "Mary  Payee");  // inside blanks stay
  EXPECT_TRUE(PayeeFits(std::string(30, 'x')));
  EXPECT_FALSE(PayeeFits(std::string(31, 'x')));
}

TEST(ChequeSignature, FieldAndComparison) {
  const struct {
    std::size_t nameLength;
    int column, length;
  } fields[] = {{11, 57, 20}, {20, 57, 20}, {23, 57, 23}, {24, 56, 24}, {35, 45, 35}};
  for (const auto& f : fields) {
    const SignatureField field = SignatureFieldFor(std::string(f.nameLength, 'n'));
    EXPECT_EQ(field.column, f.column) << f.nameLength;
    EXPECT_EQ(field.length, f.length) << f.nameLength;
    EXPECT_LE(field.column + field.length - 1, 79) << f.nameLength;
  }
  EXPECT_TRUE(SignatureMatches("jOHN cALLER", "John Caller"));
  EXPECT_FALSE(SignatureMatches("John Caller ", "John Caller"));
  EXPECT_FALSE(SignatureMatches(" John Caller", "John Caller"));
  EXPECT_FALSE(SignatureMatches("", "John Caller"));
}

Bytes Cheque(const std::string& to) {
  Bytes b(167, 0);
  PutText(b, 0, "Mary Payee");
  PutText(b, 31, to);
  Put32(b, 93, 45);
  b[97] = 1;
  PutText(b, 160, SealText(std::span<const std::uint8_t>(b).first(160)));
  return b;
}

TEST(ChequeFate, WhatTheEntryDoes) {
  Bytes edited = Cheque("John Caller");
  edited[93] = 99;
  const struct {
    const char* what;
    Bytes raw;
    ChequeFate fate;
  } cases[] = {
      {"to the caller", Cheque("John Caller"), ChequeFate::kDelivered},
      {"another letter case", Cheque("JOHN caller"), ChequeFate::kDelivered},
      {"blanks around the name: not the caller", Cheque(" John Caller"), ChequeFate::kStays},
      {"to someone else", Cheque("Someone Else"), ChequeFate::kStays},
      {"edited after sealing", edited, ChequeFate::kDropped},
      {"too short", Bytes(100, 0), ChequeFate::kDropped},
  };
  for (const auto& c : cases) EXPECT_EQ(FateOf(c.raw, "JOHN CALLER"), c.fate) << c.what;
}

TEST(ChequeFate, ResealedKeepsTheContents) {
  Bytes raw = Cheque("Someone Else");
  raw[150] = 0x5A;  // a byte past the date's length stays as it is
  const auto fresh = Resealed(raw);
  EXPECT_TRUE(std::equal(raw.begin(), raw.begin() + 160, fresh.begin()));
  const Bytes out(fresh.begin(), fresh.end());
  EXPECT_TRUE(SealVerifies(std::span<const std::uint8_t>(out).first(160), TextAt(out, 160)));
}

}  // namespace
