/*
 * Checks the text helpers of common/text.h by comparing results with fixed texts and numbers,
 * mostly from tables with one row per case. The number tests cover writing with and without
 * thousands separators, then reading back decimal and hexadecimal text, where -1 stands for text
 * that can't be read. The string tests cover case, padding, trimming and cutting, including the
 * length limit that several helpers put on their result. The tests share no state, so their order
 * doesn't matter.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(Text, FormatThousands) {
  // Both formatters must give the same text for each row. A minus sign doesn't count as a digit,
  // so -999 gets no comma. The smallest value is written as -2147483647 - 1 because the literal
  // 2147483648 doesn't fit a 32-bit int.
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {
      {0, "0"},           {999, "999"},         {1000, "1,000"},
      {100000, "100,000"}, {-1234567, "-1,234,567"}, {-999, "-999"},
      {2147483647, "2,147,483,647"}, {-2147483647 - 1, "-2,147,483,648"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatThousands(c.value), c.text) << c.value;
    EXPECT_EQ(FormatThousands2(c.value), c.text) << c.value;
  }
}

TEST(Text, LongToStrAndTwoDigits) {
  EXPECT_EQ(LongToStr(0), "0");
  EXPECT_EQ(LongToStr(-42), "-42");
  EXPECT_EQ(LongToStr(-2147483647 - 1), "-2147483648");
  // The width is a minimum: 7 gains a zero, while 123 keeps its three digits.
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(TwoDigits(42), "42");
  EXPECT_EQ(TwoDigits(123), "123");
}

// Leading blanks, then one sign, then an optional $ for hexadecimal are accepted, so "-$10" gives
// -16. As a failure also gives -1, the result alone doesn't tell it from a real -1.
TEST(Text, StrToLong) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"0", 0},
      {"123", 123},
      {"   45", 45},
      {"+7", 7},
      {"-12", -12},
      {"$FF", 255},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", -1},  // does not fit
      {"99999999999999999999999", -1},
      {"", -1},
      {"   ", -1},
      {"-", -1},
      {"$", -1},
      {"12a", -1},
      {"a12", -1},
      {"12 ", -1},  // nothing may follow the digits
      {"1 2", -1},
      {"+-3", -1},
      {"$G", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToLong(c.text), c.value) << '"' << c.text << '"';
}

TEST(Text, StrToIntRange) {
  EXPECT_EQ(StrToInt("32767"), 32767);
  EXPECT_EQ(StrToInt("-32768"), -32768);
  // One past the 16-bit range fails with -1 instead of wrapping round to -32768.
  EXPECT_EQ(StrToInt("32768"), -1);
  EXPECT_EQ(StrToInt("$7FFF"), 32767);
  EXPECT_EQ(StrToInt(" -5"), -5);
  EXPECT_EQ(StrToInt("x"), -1);
}

TEST(Text, CaseAndPadding) {
  EXPECT_EQ(UpperCase("abc xyz 123 \x84"), "ABC XYZ 123 \x84");  // only a..z change
  EXPECT_TRUE(SameUpperCased("John Doe", "jOHN dOE"));
  EXPECT_FALSE(SameUpperCased("Jos\x82", "JOS\x90"));  // \x82 and \x90 are e and E with an acute accent
  EXPECT_TRUE(SameUpperCased("Jos\x82", "JOS\x82"));
  EXPECT_FALSE(SameUpperCased("John Doe ", "JOHN DOE"));  // blanks count
  EXPECT_TRUE(SameUpperCased(std::string(300, 'a'), std::string(255, 'A')));  // as UpperCase cuts
  // ContainsUpperCased(t, n) is UpperCase(t).find(n) != npos, whatever the case of t.
  struct Contains {
    std::string text, needle;
    bool found;
  };
  // "nnneedle" needs a search that restarts one character after a partial match: NNE fails at
  // index 0, NNEE fits at index 1. With 260 a's the b is character 261 and is cut off; with 254 it
  // is character 255 and stays.
  for (const Contains& c : std::vector<Contains>{{"Needle Person", "NEEDLE", true},
                                                 {"a needle", "NEEDLE", true},
                                                 {"needlE", "NEEDLE", true},
                                                 {"needl", "NEEDLE", false},
                                                 {"neeDLE neeDLX", "DLX", true},
                                                 {"nnneedle", "NNEE", true},
                                                 {"anything", "", true},
                                                 {"", "", true},
                                                 {"Jos", "JOS", false},
                                                 {std::string(260, 'a') + "b", "AB", false},  // cut to 255 first
                                                 {std::string(254, 'a') + "b", "AB", true}}) {
    EXPECT_EQ(ContainsUpperCased(c.text, c.needle), c.found) << c.text << " / " << c.needle;
    // Runs the same row through the definition, so the table itself is checked too.
    EXPECT_EQ(UpperCase(c.text).find(c.needle) != std::string::npos, c.found) << c.text << " / " << c.needle;
  }
  EXPECT_EQ(PadRight("abc", 5), "abc  ");
  // Padding never shortens to the width asked for; CutText does that.
  EXPECT_EQ(PadRight("0123456789", 5), "0123456789");
  EXPECT_EQ(PadLeft("abc", 5), "  abc");
  EXPECT_EQ(PadLeft("0123456789", 5), "0123456789");
  EXPECT_EQ(PadRight("x", 300).size(), kMaxText);
  EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("    "), "");
  for (const std::string text : {"  a b  ", "    ", "", "a", " a", "a ", "Caller Number 00001", "  long name of twenty   "}) {
    // The trim overwrites its argument, so it works on a copy and the original is left for Trim.
    std::string inPlace = text;
    TrimInPlace(inPlace);
    EXPECT_EQ(inPlace, Trim(text)) << '"' << text << '"';
  }
  EXPECT_EQ(RepeatChar(3, '-'), "---");
  EXPECT_EQ(RepeatChar(0, '-'), "");
  EXPECT_EQ(RepeatChar(1000, '-').size(), kMaxText);
  EXPECT_EQ(CutText("abcdef", 3), "abc");
  EXPECT_EQ(CutText("ab", 3), "ab");
}

TEST(Text, ProperCase) {
  // Any character that isn't a letter starts a new word, digits included: in "2ND" the N follows
  // the 2 and stays upper case, the D becomes lower case.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"JOHN o'BRIEN", "John O'Brien"},
      {"the SUPER BBS", "The Super BBS"},
      {"2ND", "2Nd"},
      {"", ""},
      {"  mary-ann", "  Mary-Ann"},
      {"my bbs", "My Bbs"},           // only upper-case BBS is kept
      {"BBS BBS", "BBS Bbs"},         // only the first occurrence
      {"xBBSy", "XBBSy"},             // BBS leaves the word state alone
  };
  for (const auto& c : cases) EXPECT_EQ(ProperCase(c.in), c.out) << c.in;
}

}  // namespace
