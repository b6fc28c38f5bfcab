/*
 * Tests the conversion between code page 437 and UTF-8 in both directions: by round trip, against
 * the C library, with known pairs and with input that must be refused.
 */
#include "common/cp437_unicode.h"

#include <gtest/gtest.h>

#include <string>

#include "harness/cp437_text.h"

namespace {

// Getting all 256 bytes back also shows that no two of them share a UTF-8 form.
TEST(Cp437Unicode, EveryByteGoesToUtf8AndBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string back;
  ASSERT_TRUE(Utf8ToCp437(Cp437ToUtf8(all), back));
  EXPECT_EQ(back, all);
}

TEST(Cp437Unicode, PrintableBytesAgreeWithTheCLibrary) {
  // iconv keeps 0..31 and 127 as control characters; the rest must match.
  for (int b = 32; b < 256; ++b) {
    if (b == 127) continue;
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Cp437ToUtf8(byte), harness::Cp437ToUtf8(byte)) << b;
  }
}

TEST(Cp437Unicode, KnownCharacters) {
  const struct {
    unsigned char byte;
    const char* utf8;
  } cases[] = {
      {'A', "A"}, {0x01, "\u263A"}, {0x1A, "\u2192"}, {0x7F, "\u2302"}, {0x82, "\u00E9"},
      {0x89, "\u00EB"}, {0x9E, "\u20A7"}, {0xC4, "\u2500"}, {0xE1, "\u00DF"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int{c.byte};
    // The way back is checked as well: the arrow U+2192 must return as byte 0x1A.
    std::string back;
    ASSERT_TRUE(Utf8ToCp437(c.utf8, back));
    EXPECT_EQ(back, std::string(1, static_cast<char>(c.byte)));
  }
}

// Covers characters outside the code page as well as malformed UTF-8; each must be refused, not
// replaced by a substitute.
TEST(Cp437Unicode, RefusesWhatCodePage437Lacks) {
  std::string out;
  EXPECT_FALSE(Utf8ToCp437("\u20AC", out));        // the euro sign
  EXPECT_FALSE(Utf8ToCp437("\xC3", out));          // cut sequence
  EXPECT_FALSE(Utf8ToCp437("\xC3\x28", out));      // bad continuation
  EXPECT_FALSE(Utf8ToCp437("\xC0\xAF", out));      // overlong "/"
  EXPECT_FALSE(Utf8ToCp437("\xED\xA0\x80", out));  // a surrogate
  EXPECT_FALSE(Utf8ToCp437("\xFF", out));
  EXPECT_TRUE(Utf8ToCp437("tab\there", out));      // ASCII controls stand for themselves
  // `out` has been through the refused calls above, so this also shows that a successful call
  // leaves only its own text.
  EXPECT_EQ(out, "tab\there");
}

}  // namespace
