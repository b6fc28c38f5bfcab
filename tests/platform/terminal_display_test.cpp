#include "platform/terminal_display.h"

#include <gtest/gtest.h>
#include <ncursesw/curses.h>

#include "platform/local_console.h"

namespace {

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
