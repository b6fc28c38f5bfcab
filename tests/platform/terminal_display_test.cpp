/*
 * Checks the two mappings behind the local keyboard: TerminalKeySequences leads from the bytes a
 * terminal sends to curses key codes, and ScanCodeForCursesKey from those to the PC's extended
 * scan codes. The second test chains them, so a sequence counts as known only if it ends at the
 * right PC key. Curses is never started here, so the tests need no terminal.
 */
#include "platform/terminal_display.h"

#include <gtest/gtest.h>
#include <ncursesw/curses.h>

#include "platform/local_console.h"

namespace {

TEST(TerminalDisplay, TerminalKeysBecomeThePcsExtendedKeys) {
  namespace scan = platform::scan;
  // F11 and the mouse have no PC key here and give 0.
  const int cases[][2] = {{KEY_F(1), scan::kF1},   {KEY_F(3), scan::kF3},     {KEY_F(10), scan::kF10},
                          {KEY_UP, scan::kUp},     {KEY_DOWN, scan::kDown},   {KEY_LEFT, scan::kLeft},
                          {KEY_RIGHT, scan::kRight}, {KEY_HOME, scan::kHome}, {KEY_END, scan::kEnd},
                          {KEY_PPAGE, scan::kPgUp}, {KEY_NPAGE, scan::kPgDn}, {KEY_IC, scan::kIns},
                          {KEY_DC, scan::kDel},    {KEY_F(11), 0},            {KEY_MOUSE, 0}};
  for (const auto& c : cases) EXPECT_EQ(platform::ScanCodeForCursesKey(c[0]), c[1]) << c[0];
  // The loop compares with the constants by name and would not notice a changed value, so some
  // numbers are pinned too: F10 is 0x3B + 9 = 0x44.
  EXPECT_EQ(scan::kF1, 0x3B);
  EXPECT_EQ(scan::kF10, 0x44);
  EXPECT_EQ(scan::kUp, 0x48);
  EXPECT_EQ(scan::kDown, 0x50);
}

// Both forms of every cursor key (the keypad's ESC O A and the cursor mode's
// ESC [ A), the ESC [ n ~ keys and every form of F1..F10 that xterm, VT220,
// rxvt and the Linux console send, each for the PC key it means.
TEST(TerminalDisplay, EveryFormOfTheCursorAndFunctionKeysIsKnown) {
  namespace scan = platform::scan;
  const struct {
    const char* bytes;
    int scan;
  } cases[] = {
      {"\x1b[A", scan::kUp},     {"\x1bOA", scan::kUp},     {"\x1b[B", scan::kDown},   {"\x1bOB", scan::kDown},
      {"\x1b[C", scan::kRight},  {"\x1bOC", scan::kRight},  {"\x1b[D", scan::kLeft},   {"\x1bOD", scan::kLeft},
      {"\x1b[H", scan::kHome},   {"\x1bOH", scan::kHome},   {"\x1b[1~", scan::kHome},  {"\x1b[F", scan::kEnd},
      {"\x1bOF", scan::kEnd},    {"\x1b[4~", scan::kEnd},   {"\x1b[2~", scan::kIns},   {"\x1b[3~", scan::kDel},
      {"\x1b[5~", scan::kPgUp},  {"\x1b[6~", scan::kPgDn},  {"\x1bOP", scan::kF1},     {"\x1b[11~", scan::kF1},
      {"\x1b[[A", scan::kF1},    {"\x1bOQ", scan::kF2},     {"\x1b[12~", scan::kF2},   {"\x1bOR", scan::kF3},
      {"\x1b[13~", scan::kF3},   {"\x1bOS", scan::kF4},     {"\x1b[14~", scan::kF4},   {"\x1b[15~", scan::kF5},
      {"\x1b[[E", scan::kF5},    {"\x1b[17~", scan::kF6},   {"\x1b[18~", scan::kF7},   {"\x1b[19~", scan::kF8},
      {"\x1b[20~", scan::kF9},   {"\x1b[21~", scan::kF10},
  };
  const auto known = platform::TerminalKeySequences();
  for (const auto& c : cases) {
    // A sequence missing from the table leaves this at 0, the result for an unmapped key, and so
    // fails the comparison.
    int found = 0;
    for (const auto& k : known)
      if (k.bytes == c.bytes) found = platform::ScanCodeForCursesKey(k.cursesKey);
    // The + 1 skips the ESC, so that a failure message does not send the terminal a live escape
    // sequence.
    EXPECT_EQ(found, c.scan) << c.bytes + 1;
  }
  // Each pair is compared once. With a duplicate, the search above would silently take the last
  // match.
  for (std::size_t i = 0; i < known.size(); ++i)
    for (std::size_t j = i + 1; j < known.size(); ++j) EXPECT_NE(known[i].bytes, known[j].bytes) << i << " " << j;
}

}  // namespace
