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
}  // namespace key

// One key from either side; local extended keys are never returned.  May end
// the program (inactivity, time limit, carrier, signal).
char DoorReadKey();
// The caller's side has a key (never in local mode).  CheckSession first.
bool RemoteKeyWaiting();
// The local keyboard has a key.  CheckSession first.
bool LocalKeyWaiting();
