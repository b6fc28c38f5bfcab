#pragma once
// Keys from the caller and the SysOp.  The reader waits without using the
// processor, keeps the session alive (time left, session check, inactivity
// warning) and treats the local extended keys as SysOp commands.

namespace key {
inline constexpr char kBell = 7;
inline constexpr char kBackspace = 8;
inline constexpr char kEnter = 13;
inline constexpr char kCtrlY = 25;  // clears an input field
inline constexpr char kEscape = 27;
inline constexpr char kDelete = 127;  // what most terminals send for their Backspace key

// Both erase the character before the cursor.
constexpr bool Erases(char k) { return k == kBackspace || k == kDelete; }
// A character of free text: printable ASCII and the code page's upper half
// (accented letters such as those of a user's name); no control key, no DEL.
constexpr bool IsText(char k) {
  const auto byte = static_cast<unsigned char>(k);
  return byte >= 32 && byte != static_cast<unsigned char>(kDelete);
}
}  // namespace key

// One key from either side; local extended keys are never returned.  A
// caller's cursor or function key (an escape sequence from the terminal) is
// taken whole and never returned either: no screen of the door uses one, and
// its letters are no menu keys.  A lone ESC is returned.
// May end the program (inactivity, time limit, carrier, signal).
char DoorReadKey();
// The caller's side has a key (never in local mode).  CheckSession first.
bool RemoteKeyWaiting();
// The local keyboard has a key.  CheckSession first.
bool LocalKeyWaiting();
