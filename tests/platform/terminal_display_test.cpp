#include "platform/terminal_display.h"

#include <gtest/gtest.h>
#include <ncursesw/curses.h>

#include "platform/local_console.h"

namespace {

TEST(TerminalDisplay, Cp437GlyphsIncludeTheControlRange) {
  const struct {
    int byte;
    char32_t glyph;
    const char* utf8;
  } cases[] = {{0, U' ', " "},          {1, U'\u263A', "\xe2\x98\xba"}, {17, U'\u25C4', "\xe2\x97\x84"},
               {24, U'\u2191', "\xe2\x86\x91"}, {25, U'\u2193', "\xe2\x86\x93"}, {26, U'\u2192', "\xe2\x86\x92"},
               {27, U'\u2190', "\xe2\x86\x90"}, {65, U'A', "A"},                 {127, U'\u2302', "\xe2\x8c\x82"},
               {130, U'\u00E9', "\xc3\xa9"},   {196, U'\u2500', "\xe2\x94\x80"}, {254, U'\u25A0', "\xe2\x96\xa0"},
               {255, U'\u00A0', "\xc2\xa0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(platform::Cp437Glyph(static_cast<std::uint8_t>(c.byte)), c.glyph) << c.byte;
    EXPECT_EQ(platform::Cp437ToUtf8(static_cast<std::uint8_t>(c.byte)), c.utf8) << c.byte;
  }
}

TEST(TerminalDisplay, TerminalKeysBecomeThePcsExtendedKeys) {
  namespace scan = platform::scan;
  const int cases[][2] = {{KEY_F(1), scan::kF1},   {KEY_F(3), scan::kF3},     {KEY_F(10), scan::kF10},
                          {KEY_UP, scan::kUp},     {KEY_DOWN, scan::kDown},   {KEY_LEFT, scan::kLeft},
                          {KEY_RIGHT, scan::kRight}, {KEY_HOME, scan::kHome}, {KEY_END, scan::kEnd},
                          {KEY_PPAGE, scan::kPgUp}, {KEY_NPAGE, scan::kPgDn}, {KEY_IC, scan::kIns},
                          {KEY_DC, scan::kDel},    {KEY_F(11), 0},            {KEY_MOUSE, 0}};
  for (const auto& c : cases) EXPECT_EQ(platform::ScanCodeForCursesKey(c[0]), c[1]) << c[0];
  EXPECT_EQ(scan::kF1, 0x3B);
  EXPECT_EQ(scan::kF10, 0x44);
  EXPECT_EQ(scan::kUp, 0x48);
  EXPECT_EQ(scan::kDown, 0x50);
}

}  // namespace
