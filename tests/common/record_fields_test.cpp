// Fields by name over the layout descriptions: names, formats, checks.
#include "common/record_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/bank_account.h"
#include "common/records/message_header.h"

namespace {

using record_fields::AssignField;
using record_fields::Field;
using record_fields::FieldRef;
using record_fields::FieldsOf;

// Finds a field by its full name and returns it through the pointer that FindField stores in ref,
// so the result does not depend on the local ref. The callers pass names that must exist; a failed
// lookup is reported with FindField's own reason.
const Field& Named(const std::vector<Field>& fields, const std::string& name) {
  FieldRef ref;
  std::string error;
  EXPECT_TRUE(record_fields::FindField(fields, name, ref, error)) << error;
  return *ref.field;
}

// A zeroed configuration record held as raw bytes, so the tests see exactly which offsets a change
// writes instead of going through a BankConfig object. The 5691 bytes must equal
// BankConfig::kSize.
struct ConfigBytes {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(5691, 0);
  const std::vector<Field>& fields = FieldsOf<BankConfig>();

  // Returns an empty text on success and AssignField's reason on failure, so one comparison with
  // "" checks the call and prints the reason when it does not match.
  std::string Set(const std::string& name, const std::string& value) {
    std::string error;
    if (!AssignField(fields, bytes, name, value, error)) return error;
    return "";
  }
  // A bare array name shows all its elements through FormatField, while a name with an index shows
  // one through FormatElement. A failed lookup comes back as its error text, so it appears as a
  // mismatch in the comparing test.
  std::string Show(const std::string& name) {
    FieldRef ref;
    std::string error;
    if (!record_fields::FindField(fields, name, ref, error)) return error;
    return ref.wholeField ? record_fields::FormatField(*ref.field, bytes)
                          : record_fields::FormatElement(*ref.field, bytes, ref.element);
  }
};

// The offsets are literals, so a field that moves in the layout fails here. Fields inside a
// penalty set follow from 740 + 41 * set + offset in the set: robPenalties[2].lockoutDays is at
// 740 + 82 + 4 = 826. The last row ends at 1626 + 4065 = 5691, the record size.
TEST(RecordFields, ConfigurationFieldsCarryOffsetTypeAndRange) {
  const auto& fields = FieldsOf<BankConfig>();
  const struct {
    const char* name;
    std::size_t offset, width, count;
  } cases[] = {
      {"header", 0, 36, 1},          {"bbsType", 36, 1, 1},         {"logPath", 38, 100, 1},
      {"pauseSeconds", 140, 6, 1},   {"maxChequeTime", 380, 4, 6},  {"robPenalties[0].securityLevel", 740, 4, 1},
      {"robPenalties[2].lockoutDays", 826, 1, 1}, {"robPenalties[10].kbLeftFineRate", 1185, 6, 1},
      {"bankRobPenaltyItems", 1191, 2, 1}, {"collectLoansNightly", 1613, 1, 1}, {"reserved", 1626, 4065, 1},
  };
  for (const auto& c : cases) {
    const Field& f = Named(fields, c.name);
    EXPECT_EQ(f.offset, c.offset) << c.name;
    EXPECT_EQ(f.width, c.width) << c.name;
    // Count is 6 for a per-class array, but 1 for header and reserved: those byte blocks are one
    // wide field each, not many elements.
    EXPECT_EQ(f.count, c.count) << c.name;
  }
  // 58 fields of the record itself (22 of them per-class arrays), 11 penalty sets of 12.
  EXPECT_EQ(fields.size(), 58u + 11u * 12u);

  // Per-class arrays are numbered from 1, because their index is the class number; the penalty
  // sets count from 0.
  const Field& cls = Named(fields, "maxChequeTime");
  EXPECT_TRUE(cls.isArray);
  EXPECT_EQ(cls.firstIndex, 1u);
  EXPECT_EQ(Named(fields, "bbsType").min, 1);
  EXPECT_EQ(Named(fields, "bbsType").max, 5);
  EXPECT_EQ(Named(fields, "robPenalties[4].lockoutDays").max, 255);
  EXPECT_EQ(Named(fields, "robPenalties[4].bbsKbFine").min, 0);  // a fine is never negative
  EXPECT_EQ(Named(fields, "robPenalties[4].bbsKbFine").max, 2147483647LL);
  EXPECT_EQ(Named(fields, "dailyTimeDepositLimit").min, 0);
  // The field takes 100 bytes, of which the first holds the length, so 99 characters remain.
  EXPECT_EQ(Named(fields, "bbsName").capacity, 99u);
  EXPECT_FALSE(Named(fields, "reserved").Changeable());
}

// Covers both index bases at their first and last element. The values are below 256, so checking
// the lowest byte of each four-byte number is enough to see where it was written.
TEST(RecordFields, NamesIgnoreLetterCaseAndIndexesCountAsDocumented) {
  ConfigBytes c;
  EXPECT_EQ(c.Set("MAXCHEQUETIME[1]", "11"), "");
  EXPECT_EQ(c.Set("maxChequeTime[6]", "66"), "");
  EXPECT_EQ(c.bytes[380], 11);                 // class 1 at the field's offset
  EXPECT_EQ(c.bytes[380 + 4 * 5], 66);         // class 6
  EXPECT_EQ(c.Set("robPenalties[0].lockoutDays", "7"), "");
  EXPECT_EQ(c.Set("robPenalties[10].lockoutDays", "8"), "");
  EXPECT_EQ(c.bytes[744], 7);
  // 740 is the first set, 410 skips ten sets of 41 bytes, and 4 skips the security level in front
  // of lockoutDays.
  EXPECT_EQ(c.bytes[740 + 410 + 4], 8);
}

// Each name is tried with the value "1", and the expected text speaks of the name, so the refusal
// must come from the lookup or the changeable check. The says texts are searched for inside the
// error, so some rows give only a part of it.
TEST(RecordFields, BadNamesAreRefusedWithAReason) {
  ConfigBytes c;
  const struct {
    const char* name;
    const char* says;
  } cases[] = {
      {"nosuch", "nosuch: no field of that name"},
      {"maxChequeTime[0]", "maxChequeTime[0]: the index must be 1..6"},
      {"maxChequeTime[7]", "the index must be 1..6"},
      {"maxChequeTime[x]", "the index must be 1..6"},
      {"bbsType[1]", "bbsType has no elements"},
      {"robPenalties[11].lockoutDays", "robPenalties[11].lockoutDays: the index must be 0..10"},
      {"robPenalties[2]", "robPenalties[2] is a group of fields"},
      {"robPenalties", "is a group of fields"},
      {"robPenalties[2].nosuch", "no field of that name"},
      {"header", "header: cannot be changed"},
      {"reserved", "cannot be changed"},
  };
  for (const auto& k : cases) {
    const std::string error = c.Set(k.name, "1");
    EXPECT_NE(error.find(k.says), std::string::npos) << k.name << " -> " << error;
  }
  // One record serves all the rows, so a single stray write by any refused name shows up here.
  EXPECT_EQ(c.bytes, std::vector<std::uint8_t>(5691, 0));
}

// Covers refusals by range, by number format, by element count and by text length. Whole numbers
// are read wider than 32 bits before the range check: 2147483648 is reported as out of range, not
// as unreadable. For decimals the size check speaks first: 1e39 says "too large" although it is
// also outside 0..60, and 1e-40 is refused although it lies within that range.
TEST(RecordFields, BadValuesAreRefusedAndTheRecordStaysUnchanged) {
  ConfigBytes c;
  const struct {
    const char* name;
    std::string value;
    const char* says;
  } cases[] = {
      {"bbsType", "0", "bbsType: 0 is outside 1..5"},
      {"bbsType", "6", "6 is outside 1..5"},
      {"localSpeedClass", "7", "outside 1..6"},
      {"bracketColour", "16", "outside 0..15"},
      {"logStyle", "5", "outside 0..4"},
      {"robPenalties[1].lockoutDays", "256", "outside 0..255"},
      {"robPenalties[1].bbsTimeFine", "2147483648", "outside 0..2147483647"},
      {"robPenalties[1].bbsTimeFine", "-1", "robPenalties[1].bbsTimeFine: -1 is outside 0..2147483647"},
      {"maxTimeInvestmentDays[2]", "-14", "outside 0..2147483647"},
      {"maxChequeTime[3]", "12x", "'12x' is not a whole number"},
      {"maxChequeTime[3]", "", "is not a whole number"},
      {"maxChequeTime[3]", "1.5", "is not a whole number"},
      {"maxChequeTime", "1,2,3", "give one value for all 6 or 6 values, not 3"},
      {"maxChequeTime", "1,2,3,4,5,x", "maxChequeTime[6]: 'x' is not a whole number"},
      {"collectLoansNightly", "2", "outside 0..1"},
      {"bankRobPenaltyItems", "32", "outside 0..31"},
      {"bankRobPenaltyItems", "lockout+robbery", "'robbery' is not a number nor a bit name"},
      {"pauseSeconds", "abc", "pauseSeconds: 'abc' is not a decimal number"},
      {"pauseSeconds", "1,5", "is not a decimal number"},
      {"pauseSeconds", "nan", "is not a decimal number"},
      {"pauseSeconds", "inf", "is not a decimal number"},
      {"pauseSeconds", "1e39", "too large"},
      {"pauseSeconds", "1e-40", "too small"},
      {"pauseSeconds", "60.5", "pauseSeconds: '60.5' is outside 0..60"},
      {"timeInterestRate", "-0.01", "timeInterestRate: '-0.01' is outside 0 or more"},
      {"bankRobWinKb", "1.01", "outside 0..1"},
      {"robPenalties[0].bankedKbFineRate", "-0.5", "robPenalties[0].bankedKbFineRate: '-0.5' is outside 0..1"},
      {"bbsName", std::string(100, 'x'), "bbsName: a text of 100 characters is longer than the 99 the field holds"},
  };
  for (const auto& k : cases) {
    const std::string error = c.Set(k.name, k.value);
    EXPECT_NE(error.find(k.says), std::string::npos) << k.name << "=" << k.value << " -> " << error;
  }
  // Matters most for the list "1,2,3,4,5,x": its first five values are good, yet none of them may
  // be written when the sixth fails. All values have to be checked before the first byte changes.
  EXPECT_EQ(c.bytes, std::vector<std::uint8_t>(5691, 0));
}

// The record starts as zeros, so several fields get a non-zero value before the zero. Without the
// 7, a Set of "0" that wrote nothing would still show "0".
TEST(RecordFields, GoodValuesAtTheirBounds) {
  ConfigBytes c;
  EXPECT_EQ(c.Set("robPenalties[1].bbsTimeFine", "7"), "");
  EXPECT_EQ(c.Set("robPenalties[1].bbsTimeFine", "0"), "");
  EXPECT_EQ(c.Show("robPenalties[1].bbsTimeFine"), "0");
  EXPECT_EQ(c.Set("robPenalties[1].bbsKbFine", "+2147483647"), "");
  EXPECT_EQ(c.Show("robPenalties[1].bbsKbFine"), "2147483647");
  EXPECT_EQ(c.Set("bbsName", std::string(99, 'x')), "");
  // Byte 1295 is the length byte of bbsName, and 99 is the most it may hold.
  EXPECT_EQ(c.bytes[1295], 99);
  EXPECT_EQ(c.Set("collectLoansNightly", "yes"), "");
  EXPECT_EQ(c.bytes[1613], 1);
  EXPECT_EQ(c.Set("collectLoansNightly", "Off"), "");
  EXPECT_EQ(c.bytes[1613], 0);
  EXPECT_EQ(c.Set("pauseSeconds", " 2 "), "");
  EXPECT_EQ(c.Show("pauseSeconds"), "2");
  EXPECT_EQ(c.Set("pauseSeconds", "60"), "");
  EXPECT_EQ(c.Show("pauseSeconds"), "60");
  EXPECT_EQ(c.Set("timeLoanRate", "0"), "");  // rates and shares from 0
  EXPECT_EQ(c.Show("timeLoanRate"), "0");
  EXPECT_EQ(c.Set("userRobWinKb", "1"), "");  // a share won at most the whole
  EXPECT_EQ(c.Show("userRobWinKb"), "1");
}

// A six-byte real cannot hold most decimal fractions exactly, so 0.07 is stored as a near value.
// Formatting has to round that back to the digits typed, or an unchanged rate would seem to change
// when shown.
TEST(RecordFields, RatesShowAsTheDecimalsSet) {
  ConfigBytes c;
  // Every whole percentage, as the fraction a SysOp types: 0.01 .. 0.99.
  for (int p = 0; p <= 100; ++p) {
    // Builds the shortest decimal form: 7 gives "0.07", 35 gives "0.35", and 20 gives "0.20",
    // which then loses its last zero.
    std::string percent = p == 0 ? "0" : p == 100 ? "1" : (p < 10 ? "0.0" : "0.") + std::to_string(p);
    if (p > 0 && p < 100 && p % 10 == 0) percent.pop_back();  // 0.2, not 0.20
    ASSERT_EQ(c.Set("timeInterestRate", percent), "");
    EXPECT_EQ(c.Show("timeInterestRate"), percent);
  }
  // Trailing zeros go, very large values switch to an exponent, and a negative zero shows without
  // its sign.
  const struct {
    const char* in;
    const char* shown;
  } cases[] = {
      {"1.5", "1.5"}, {"0.005", "0.005"}, {"0.10", "0.1"}, {"12345.678", "12345.678"},
      {"0.123456789012", "0.12345678901"},  // 11 significant digits
      {"1e20", "1e+20"}, {"-0", "0"},
  };
  for (const auto& k : cases) {
    ASSERT_EQ(c.Set("investmentRate", k.in), "");
    EXPECT_EQ(c.Show("investmentRate"), k.shown) << k.in;
  }
  // 1.5 is 1.5 * 2^0. The first byte is the exponent plus 129, so 0x81; the leading 1 is implied,
  // and the remaining half is bit 0x40 of the last byte, whose top bit is the sign.
  ASSERT_EQ(c.Set("pauseSeconds", "1.5"), "");
  EXPECT_EQ((std::vector<std::uint8_t>(c.bytes.begin() + 140, c.bytes.begin() + 146)),
            (std::vector<std::uint8_t>{0x81, 0, 0, 0, 0, 0x40}));
}

// Elements may be parted by a comma, by blanks or by both, as the mixed list shows; a comma with a
// blank after it counts as one separator and leaves no empty element.
TEST(RecordFields, ArraysTakeOneValueForAllOrOnePerElement) {
  ConfigBytes c;
  EXPECT_EQ(c.Set("maxChequeKb", "500"), "");
  EXPECT_EQ(c.Show("maxChequeKb"), "500 500 500 500 500 500");
  EXPECT_EQ(c.Set("maxChequeKb", "1,2, 3 4,5,6"), "");
  EXPECT_EQ(c.Show("maxChequeKb"), "1 2 3 4 5 6");
  EXPECT_EQ(c.Show("maxChequeKb[4]"), "4");
  // Element 4 counts from 1, so it lies three elements of 4 bytes after the array's start at 404.
  EXPECT_EQ(c.bytes[404 + 12], 4);
}

// Texts are stored as a length byte followed by the characters, and shown in quotes. Bit masks
// take a number, names joined by "+" in any letter case, or "none".
TEST(RecordFields, TextsAndBitMasks) {
  ConfigBytes c;
  EXPECT_EQ(c.Set("bbsName", "\"My BBS\""), "");  // the outer quotes go
  EXPECT_EQ(c.Show("bbsName"), "\"My BBS\"");
  EXPECT_EQ((std::vector<std::uint8_t>(c.bytes.begin() + 1295, c.bytes.begin() + 1302)),
            (std::vector<std::uint8_t>{6, 'M', 'y', ' ', 'B', 'B', 'S'}));
  // Only one outer pair of quotes is removed, so the inner pair is stored as part of the text.
  // Showing adds one pair again, which makes the shown form fit to be set once more.
  EXPECT_EQ(c.Set("bbsName", "\"\"quoted\"\""), "");
  EXPECT_EQ(c.Show("bbsName"), "\"\"quoted\"\"");
  EXPECT_EQ(c.Set("logPath", "C:\\LOGS\\BANK.LOG"), "");
  EXPECT_EQ(c.Show("logPath"), "\"C:\\LOGS\\BANK.LOG\"");

  EXPECT_EQ(c.Set("userRobPenaltyItems", "lockout+BBSKBFINE"), "");
  // lockout is bit value 1 and bbsKbFine is 16, together 17. The byte is at 1193 because
  // bankRobPenaltyItems takes the two bytes before it.
  EXPECT_EQ(c.bytes[1193], 17);
  EXPECT_EQ(c.Show("userRobPenaltyItems"), "17 (lockout+bbsKbFine)");
  EXPECT_EQ(c.Set("userRobPenaltyItems", "none"), "");
  EXPECT_EQ(c.Show("userRobPenaltyItems"), "0 (none)");
  EXPECT_EQ(c.Set("userRobPenaltyItems", "6"), "");
  EXPECT_EQ(c.Show("userRobPenaltyItems"), "6 (bankedTimeFine+bankedKbFine)");
  // A field that cannot be changed can still be shown; a long block of zeros is summed up instead
  // of listed.
  EXPECT_EQ(c.Show("reserved"), "(4065 bytes, all zero)");
}

// Fills the record with a pattern that differs from byte to byte, so a write or a clearing outside
// the element becomes visible. Element 3 covers bytes 380 + 4 * 2 = 388 up to 391.
TEST(RecordFields, AChangeTouchesOnlyItsOwnBytes) {
  ConfigBytes c;
  for (std::size_t i = 0; i < c.bytes.size(); ++i) c.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  // The pattern would put 108 here, more than the 99 characters the field can hold. With 5 the
  // length is valid, and the pattern bytes behind the text must survive the change as well.
  c.bytes[1295] = 5;  // bbsName, with old characters after its length
  const auto before = c.bytes;
  ASSERT_EQ(c.Set("maxChequeTime[3]", "90"), "");
  for (std::size_t i = 0; i < c.bytes.size(); ++i)
    if (i < 388 || i >= 392) {
      ASSERT_EQ(c.bytes[i], before[i]) << "byte " << i;
    }
  EXPECT_EQ((std::vector<std::uint8_t>(c.bytes.begin() + 388, c.bytes.begin() + 392)),
            (std::vector<std::uint8_t>{90, 0, 0, 0}));
}

// Uses the AssignField form that takes a record object instead of a field list and bytes. The
// nested penalty starts at 201 in the account, so its lockoutDays is at 201 + 4 = 205.
TEST(RecordFields, OtherRecordsNestedRecordsDatesAndPlainArrays) {
  const auto& account = FieldsOf<BankAccount>();
  EXPECT_EQ(Named(account, "robPenalty.lockoutDays").offset, 205u);
  EXPECT_EQ(Named(account, "sealCode").capacity, 6u);

  BankAccount a;
  std::string error;
  ASSERT_TRUE(AssignField(a, "passbookViewedAt", "2024-02-29 13:45:58", error)) << error;
  ASSERT_TRUE(AssignField(a, "robPenalty.bbsKbFine", "250", error)) << error;
  EXPECT_EQ(a.robPenalty.bbsKbFine, 250);
  const auto bytes = EncodeRecord(a);
  // date word (44 << 9 | 2 << 5 | 29) then time word (13 << 11 | 45 << 5 | 29), time first
  EXPECT_EQ(bytes[242] | bytes[243] << 8, (13 << 11) | (45 << 5) | 29);
  EXPECT_EQ(bytes[244] | bytes[245] << 8, (44 << 9) | (2 << 5) | 29);
  EXPECT_EQ(record_fields::FormatElement(Named(account, "passbookViewedAt"), bytes, 0), "2024-02-29 13:45:58");
  EXPECT_FALSE(AssignField(a, "passbookViewedAt", "2024-13-01 00:00:00", error));
  EXPECT_FALSE(AssignField(a, "passbookViewedAt", "yesterday", error));

  // Arrays of other records count from 0.
  const auto& header = FieldsOf<MessageHeader>();
  EXPECT_EQ(Named(header, "written").firstIndex, 0u);
  MessageHeader m;
  ASSERT_TRUE(AssignField(m, "written[0]", "1994", error)) << error;
  EXPECT_EQ(m.written[0], 1994);
  // written has six elements, so with a first index of 0 the index 6 is one past the end.
  EXPECT_FALSE(AssignField(m, "written[6]", "1", error));
  EXPECT_NE(error.find("0..5"), std::string::npos) << error;
}

}  // namespace
