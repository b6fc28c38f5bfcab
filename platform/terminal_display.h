#pragma once
// The text screen model shown on the SysOp's terminal through ncursesw, and
// the keyboard read there.  CP437 is shown as its Unicode glyphs, the glyphs
// of the control range included (platform/cp437_glyphs.h); function keys, arrows, Home, End, PgUp, PgDn,
// Ins and Del become the PC's extended keys.
namespace platform {

// The PC scan code for an ncurses key code; 0 when the key has none.
int ScanCodeForCursesKey(int cursesKey);

}  // namespace platform
