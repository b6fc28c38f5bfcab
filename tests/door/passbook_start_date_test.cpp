#include "door/correspondence/passbook_start_date.h"

#include <gtest/gtest.h>

#include <string>

#include "door/correspondence/passbook_viewer.h"

namespace {

struct FilterCase {
  PassbookStartDate start;
  int month, day;
  bool shown;
};

TEST(PassbookStartDate, EntriesOnOrAfterTheDayAndMonthInAnyYear) {
  const PassbookStartDate none{};
  const PassbookStartDate march25{false, 25, 3};
  const PassbookStartDate zero{false, 0, 0};
  const PassbookStartDate newYearsEve{false, 31, 12};
  const FilterCase cases[] = {
      {none, 1, 1, true},          {none, 12, 31, true},
      {march25, 4, 2, true},       {march25, 3, 24, false},  // the month decides before the day
      {march25, 3, 25, true},      {march25, 3, 26, true},
      {march25, 2, 28, false},     {march25, 1, 31, false},
      {march25, 12, 1, true},      {zero, 1, 1, true},  // 00/00 lets everything through
      {zero, 0, 0, true},          {newYearsEve, 12, 31, true},
      {newYearsEve, 12, 30, false},
  };
  for (const FilterCase& c : cases)
    EXPECT_EQ(OnOrAfterStart(c.start, c.month, c.day), c.shown)
        << c.start.day << "/" << c.start.month << " (any " << c.start.any << ") for " << c.day << "/" << c.month;
}

TEST(PassbookStartDate, TheStoredViewingTimeGivesDayAndMonthAndZeroGivesNone) {
  EXPECT_TRUE(StartDateOf(DosDateTime{0}).any);
  const std::uint32_t date = ((2026 - 1980) << 9) | (3 << 5) | 20;
  const PassbookStartDate start = StartDateOf(DosDateTime{(date << 16) | (9 << 11)});
  EXPECT_FALSE(start.any);
  EXPECT_EQ(start.day, 20);
  EXPECT_EQ(start.month, 3);
}

struct TypingCase {
  const char* keys;
  const char* text;
  bool done;
  int day, month;
};

TEST(DateTemplateInput, KeysMakeADayAndAMonth) {
  const TypingCase cases[] = {
      {"2503\r", "25/03", true, 25, 3},
      {"0000\r", "00/00", true, 0, 0},
      {"25\r03\r", "25/03", true, 25, 3},    // Enter before the date is whole is ignored
      {"2a5/.03 \r", "25/03", true, 25, 3},  // so are keys that are no digits (the slash too)
      {"123456\r", "12/34", true, 12, 34},   // nothing past five characters
      {"1\b", "", false, 0, 0},
      {"\b\b2", "2", false, 0, 0},
      {"12\b3", "12/3", false, 0, 0},  // the slash comes back before the month
      {"12\b\b", "1", false, 0, 0},
      {"12\b\b\b\b9", "9", false, 0, 0},
      {"12/3\b45\r", "12/45", true, 12, 45},
      {"2503\r9\b", "25/03", true, 25, 3},  // nothing after the Enter
  };
  for (const TypingCase& c : cases) {
    DateTemplateInput field({"<N>", "<B>", "<G>"});
    for (const char* k = c.keys; *k != '\0'; ++k) field.Key(*k);
    EXPECT_EQ(field.Text(), c.text) << c.keys;
    EXPECT_EQ(field.Done(), c.done) << c.keys;
    EXPECT_EQ(field.Day(), c.day) << c.keys;
    EXPECT_EQ(field.Month(), c.month) << c.keys;
  }
}

// What goes to the caller: digits in the normal colour, the slash in the
// bracket colour, and backspace puts the template's character back under the
// cursor in its own colour.
TEST(DateTemplateInput, EchoesDigitsSlashAndTheTemplateUnderABackspace) {
  DateTemplateInput field({"<N>", "<B>", "<G>"});
  EXPECT_EQ(field.Key('1'), "<N>1");
  EXPECT_EQ(field.Key('2'), "<N>2<B>/");
  EXPECT_EQ(field.Key('x'), "");
  EXPECT_EQ(field.Key('3'), "<N>3");
  EXPECT_EQ(field.Key('\b'), "\b<G>M\b");
  EXPECT_EQ(field.Key('\b'), "\b<B>/\b");
  EXPECT_EQ(field.Key('4'), "<B>/<N>4");
  EXPECT_EQ(field.Key('\r'), "");
  EXPECT_FALSE(field.Done());
  field.Key('\b');
  field.Key('\b');
  EXPECT_EQ(field.Key('\b'), "\b<G>D\b");
  EXPECT_EQ(field.Text(), "1");
}

TEST(PassbookItemCode, ThreeCharactersForEachTypeAndUnknownTypesMarked) {
  const char* const expected[] = {"NWU", "ROB", "CHQ", "COR", "DEP", "INT", "INS",
                                  "INV", "LNP", "ODI", "SC ", "UPD", "WD ", "MEM"};
  for (std::uint8_t type = 0; type < 14; ++type) EXPECT_EQ(PassbookItemCode(type), expected[type]);
  EXPECT_EQ(PassbookItemCode(14), "???");
  EXPECT_EQ(PassbookItemCode(255), "???");
}

}  // namespace
