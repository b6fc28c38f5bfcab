#include "door/correspondence/passbook_start_date.h"

#include <gtest/gtest.h>

#include <string>

#include "door/correspondence/passbook_viewer.h"

namespace {

struct FilterCase {
  PassbookStartDate start;
  int year, month, day;
  bool shown;
};

TEST(PassbookStartDate, EntriesOnOrAfterTheWholeDate) {
  const PassbookStartDate none{};
  const PassbookStartDate march25{false, 2026, 3, 25};
  const PassbookStartDate newYearsEve{false, 2026, 12, 31};
  const FilterCase cases[] = {
      {none, 1980, 1, 1, true},         {none, 2107, 12, 31, true},
      {march25, 2026, 4, 2, true},      {march25, 2026, 3, 24, false},  // the month decides before the day
      {march25, 2026, 3, 25, true},     {march25, 2026, 3, 26, true},
      {march25, 2026, 2, 28, false},    {march25, 2027, 1, 5, true},    // a later year, whatever its month
      {march25, 2025, 12, 1, false},    {march25, 2025, 3, 26, false},  // the same day a year before
      {newYearsEve, 2026, 12, 31, true}, {newYearsEve, 2026, 12, 30, false},
      {newYearsEve, 2027, 1, 1, true},
  };
  for (const FilterCase& c : cases)
    EXPECT_EQ(OnOrAfterStart(c.start, c.year, c.month, c.day), c.shown)
        << c.start.day << "/" << c.start.month << "/" << c.start.year << " (any " << c.start.any << ") for "
        << c.day << "/" << c.month << "/" << c.year;
}

struct TypedCase {
  int day, month;
  platform::LocalTime today;
  int year;  // of the start date; 0 for none
};

platform::LocalTime Day(int year, int month, int day) {
  platform::LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  return t;
}

// A typed DD/MM is its latest date that is not after today.
TEST(PassbookStartDate, ATypedDayAndMonthIsTheirLatestDateNotAfterToday) {
  const TypedCase cases[] = {
      {25, 3, Day(2027, 1, 5), 2026},    // January: last year's March
      {25, 3, Day(2026, 3, 25), 2026},   // today itself
      {26, 3, Day(2026, 3, 25), 2025},   // tomorrow is last year's
      {25, 3, Day(2026, 12, 31), 2026},  // the year's end
      {31, 12, Day(2026, 12, 31), 2026},
      {1, 1, Day(2027, 1, 1), 2027},
      {2, 1, Day(2027, 1, 1), 2026},
      {29, 2, Day(2028, 2, 29), 2028},  // a leap day, on the leap day
      {29, 2, Day(2027, 3, 1), 2027},   // and in a year without one: it sorts after the 28th
      {1, 3, Day(2028, 2, 29), 2027},
      {0, 0, Day(2027, 1, 5), 0},  // 00/00: every entry
      {5, 0, Day(2027, 1, 5), 0},
  };
  for (const TypedCase& c : cases) {
    const PassbookStartDate start = StartDateTyped(c.day, c.month, c.today);
    const std::string what = std::to_string(c.day) + "/" + std::to_string(c.month) + " on " +
                             std::to_string(c.today.day) + "/" + std::to_string(c.today.month) + "/" +
                             std::to_string(c.today.year);
    if (c.year == 0) {
      EXPECT_TRUE(start.any) << what;
      continue;
    }
    EXPECT_FALSE(start.any) << what;
    EXPECT_EQ(start.year, c.year) << what;
    EXPECT_EQ(start.month, c.month) << what;
    EXPECT_EQ(start.day, c.day) << what;
    // Today's own entries are always in the list.
    EXPECT_TRUE(OnOrAfterStart(start, c.today.year, c.today.month, c.today.day)) << what;
  }
}

TEST(PassbookStartDate, TheStoredViewingTimeGivesItsDateAndZeroGivesNone) {
  EXPECT_TRUE(StartDateOf(DosDateTime{0}).any);
  const std::uint32_t date = ((2026 - 1980) << 9) | (3 << 5) | 20;
  const PassbookStartDate start = StartDateOf(DosDateTime{(date << 16) | (9 << 11)});
  EXPECT_FALSE(start.any);
  EXPECT_EQ(start.year, 2026);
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
