// The length-prefixed text and the DOS date-time, the two small field codecs.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/dos_datetime.h"
#include "common/lstring.h"
#include "common/record_layout.h"
#include "common/records/bank_account.h"
#include "common/records/cheque.h"
#include "support/installed_clock.h"

namespace {

// The field is filled with 0xAA first, so a byte left unwritten would show. Six bytes hold the
// length and five characters, which is why "abcdefgh" is stored as 5 and "abcde"; the empty text
// must then wipe those letters.
TEST(LString, EncodesCutToTheFieldAndZeroesTheRest) {
  std::array<std::uint8_t, 6> field;
  field.fill(0xAA);
  EncodeLString(field, "ab");
  EXPECT_EQ(field, (std::array<std::uint8_t, 6>{2, 'a', 'b', 0, 0, 0}));
  EncodeLString(field, "abcdefgh");
  EXPECT_EQ(field, (std::array<std::uint8_t, 6>{5, 'a', 'b', 'c', 'd', 'e'}));
  EncodeLString(field, "");
  EXPECT_EQ(field, (std::array<std::uint8_t, 6>{0, 0, 0, 0, 0, 0}));
}

// Three bytes follow the length byte in a four-byte field, so a length of 200 is read as 3.
TEST(LString, ALengthByteBeyondTheFieldIsClamped) {
  const std::array<std::uint8_t, 4> damaged = {200, 'x', 'y', 'z'};
  EXPECT_EQ(DecodeLString(damaged), "xyz");
  const std::array<std::uint8_t, 4> exact = {3, 'x', 'y', 'z'};
  EXPECT_EQ(DecodeLString(exact), "xyz");
  const std::array<std::uint8_t, 4> shorter = {1, 'x', 'y', 'z'};
  EXPECT_EQ(DecodeLString(shorter), "x");
  const std::array<std::uint8_t, 3> binary = {2, 0x00, 0xFF};
  // The length decides, not a zero byte. The expected string needs its explicit 2, or it would end
  // at the first zero.
  EXPECT_EQ(DecodeLString(binary), std::string("\x00\xFF", 2));
}

using testsupport::At;

TEST(DosDateTime, PacksTheDosFileTimeLayout) {
  const DosDateTime d = DosDateTime::From(At(1995, 6, 22, 16, 4, 33));
  // date: 15 years << 9 | 6 << 5 | 22; time: 16 << 11 | 4 << 5 | 33 / 2
  EXPECT_EQ(d.packed, 0x1ED68090u);
  EXPECT_EQ(d.DateWord(), 0x1ED6);
  EXPECT_EQ(d.TimeWord(), 0x8090);
  // The lowest real date: year offset 0, 1 << 5 | 1 = 0x21, and a time word of 0.
  EXPECT_EQ(DosDateTime::From(At(1980, 1, 1, 0, 0, 0)).packed, 0x00210000u);
  // The highest: 127 << 9 | 12 << 5 | 31 = 0xFF9F, and 23 << 11 | 59 << 5 | 29 = 0xBF7D.
  EXPECT_EQ(DosDateTime::From(At(2107, 12, 31, 23, 59, 59)).packed, 0xFF9FBF7Du);
}

// The weekday has no bits in the packed value, so it has to be worked out from the date; 0 stands
// for Sunday. Second 33 was packed as 16 and comes back as 32.
TEST(DosDateTime, UnpacksWithTheDayOfWeek) {
  const platform::LocalTime t = DosDateTime{0x1ED68090u}.ToLocalTime();
  EXPECT_EQ(t.year, 1995);
  EXPECT_EQ(t.month, 6);
  EXPECT_EQ(t.day, 22);
  EXPECT_EQ(t.hour, 16);
  EXPECT_EQ(t.minute, 4);
  EXPECT_EQ(t.second, 32);  // two-second steps
  EXPECT_EQ(t.dayOfWeek, 4);  // Thursday
  EXPECT_EQ(DosDateTime::From(At(2000, 2, 29, 12, 0, 0)).ToLocalTime().dayOfWeek, 2);  // Tuesday
  EXPECT_EQ(DosDateTime::From(At(2026, 12, 22, 0, 0, 0)).ToLocalTime().dayOfWeek, 2);
}

// Seven bits of year offset reach from 1980 to 1980 + 127 = 2107.
TEST(DosDateTime, ClampsDatesOutsideItsRange) {
  EXPECT_EQ(DosDateTime::From(At(1970, 5, 5, 1, 1, 1)).ToLocalTime().year, 1980);
  EXPECT_EQ(DosDateTime::From(At(2200, 5, 5, 1, 1, 1)).ToLocalTime().year, 2107);
  const platform::LocalTime zero = DosDateTime{}.ToLocalTime();  // an all-zero field
  EXPECT_EQ(zero.year, 1980);
  // Month 0 is passed on as it is, not raised to 1.
  EXPECT_EQ(zero.month, 0);
}

TEST(DecodeRecord, AShortSpanGivesTheZeroRecordAndReadsNothingBeyondIt) {
  // Exactly one byte short, on the heap: a read past it is caught by the sanitizer.
  const std::vector<std::uint8_t> cut(1312, 0xFF);
  // The input is all 0xFF, so any byte taken over from it would survive the encoding and break the
  // comparison with zeroes.
  const auto account = EncodeRecord(DecodeRecord<BankAccount>(cut));
  EXPECT_EQ(std::vector<std::uint8_t>(account.begin(), account.end()), std::vector<std::uint8_t>(1313, 0));
  const Cheque none = DecodeRecord<Cheque>({});
  EXPECT_EQ(none.amount, 0);
  EXPECT_EQ(none.sender, "");
  EXPECT_EQ(DecodeLString({}), "");
}

}  // namespace
