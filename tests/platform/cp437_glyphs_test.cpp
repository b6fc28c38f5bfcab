/*
 * Checks the code page 437 tables in both directions, first on chosen bytes and then on all 256,
 * and the UTF-8 encoder by itself. A byte has a character, which identifies it, and a glyph, which
 * is what gets drawn; only the character is used to find the byte again.
 */
#include "platform/cp437_glyphs.h"

#include <gtest/gtest.h>

namespace {

// Byte 0 is the one row where the two differ: its character is U+2400, yet it is drawn as a blank.
TEST(Cp437Glyphs, TheControlRangeHasThePcScreensSymbols) {
  const struct {
    int byte;
    char32_t character;  // Cp437Char
    char32_t glyph;      // Cp437Glyph, what a screen cell shows
    const char* utf8;    // Cp437ToUtf8, the glyph
  } cases[] = {{0, U'\u2400', U' ', " "},
               {1, U'\u263A', U'\u263A', "\xe2\x98\xba"},
               {17, U'\u25C4', U'\u25C4', "\xe2\x97\x84"},
               {24, U'\u2191', U'\u2191', "\xe2\x86\x91"},
               {25, U'\u2193', U'\u2193', "\xe2\x86\x93"},
               {26, U'\u2192', U'\u2192', "\xe2\x86\x92"},
               {27, U'\u2190', U'\u2190', "\xe2\x86\x90"},
               {65, U'A', U'A', "A"},
               {127, U'\u2302', U'\u2302', "\xe2\x8c\x82"},
               {130, U'\u00E9', U'\u00E9', "\xc3\xa9"},
               {196, U'\u2500', U'\u2500', "\xe2\x94\x80"},
               {254, U'\u25A0', U'\u25A0', "\xe2\x96\xa0"},
               {255, U'\u00A0', U'\u00A0', "\xc2\xa0"}};
  for (const auto& c : cases) {
    const auto byte = static_cast<std::uint8_t>(c.byte);
    EXPECT_EQ(platform::Cp437Char(byte), c.character) << c.byte;
    EXPECT_EQ(platform::Cp437Glyph(byte), c.glyph) << c.byte;
    EXPECT_EQ(platform::Cp437ToUtf8(byte), c.utf8) << c.byte;
    // Going back from the glyph would fail for byte 0, since a blank belongs to byte 32.
    EXPECT_EQ(platform::Cp437ByteOf(c.character), c.byte) << c.byte;
  }
}

// The round trip also proves that no two bytes share a character, as one of them would come back
// as the other.
TEST(Cp437Glyphs, EveryByteHasACharacterOfItsOwn) {
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(platform::Cp437ByteOf(platform::Cp437Char(static_cast<std::uint8_t>(b))), b) << b;
  EXPECT_EQ(platform::Cp437ByteOf(U'\u20AC'), -1);  // the euro sign is not in code page 437
}

}  // namespace

namespace {

// One row for each encoded length, the last beyond U+FFFF.
TEST(Cp437Glyphs, Utf8OfOneToFourBytes) {
  const struct {
    char32_t c;
    const char* utf8;
  } cases[] = {{U'A', "A"}, {U'\u00E9', "\xc3\xa9"}, {U'\u2500', "\xe2\x94\x80"}, {U'\U0001F600', "\xf0\x9f\x98\x80"}};
  for (const auto& c : cases) {
    std::string out;
    platform::AppendUtf8(out, c.c);
    EXPECT_EQ(out, c.utf8) << static_cast<std::uint32_t>(c.c);
  }
}

}  // namespace
