#pragma once
// The text screen model shown on the SysOp's terminal through ncursesw, and
// the keyboard read there.  CP437 is shown as its Unicode glyphs, the glyphs
// of the control range included (platform/cp437_glyphs.h); function keys, arrows, Home, End, PgUp, PgDn,
// Ins and Del become the PC's extended keys.
#include <span>
#include <string_view>

namespace platform {

// The PC scan code for an ncurses key code; 0 when the key has none.
int ScanCodeForCursesKey(int cursesKey);

// A key's sequence as terminals send it, and the ncurses key it stands for.
struct TerminalKeySequence {
  std::string_view bytes;
  int cursesKey;
};
// Every form of the cursor and function keys that common terminals send,
// whatever their keypad mode: ESC O A and ESC [ A alike, the VT220 and rxvt
// ESC [ n ~ forms, the Linux console's ESC [ [ A.  The console teaches them to
// ncurses on top of what terminfo knows.
std::span<const TerminalKeySequence> TerminalKeySequences();

}  // namespace platform
