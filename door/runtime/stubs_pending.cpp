// Placeholders until the real implementations land.
#include "common/screen_save.h"
#include "door/runtime/balance_column.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/in_use_file.h"
#include "door/runtime/key_input.h"
#include "door/runtime/line_input.h"
#include "door/runtime/screen_region.h"
#include "door/runtime/session.h"
#include "door/runtime/session_time.h"
#include "door/runtime/status_bar.h"
#include "door/runtime/work_area.h"
#include "door/runtime/local_screen.h"

// Gives the door runtime's functions bodies that do nothing or return a fixed answer, so code that
// calls them runs with no drop file, caller's line or pauses. Text still appears: door output goes
// to the local screen, and helpers that take a text return it unchanged. No state is kept, so a
// setter has no effect on what a getter returns. The real runtime files define the same functions,
// and a program can link only one definition of each.
void InitLinkhaven(const std::string&) {}
void CheckSession(bool) {}
bool IsLocalMode() { return true; }
void HangUp() {}
// The clock stands still at midnight: a loop that waits for this value to grow would not end.
double SecondsSinceMidnight() { return 0; }
// An hour is left at every call, so a test such as SecondsLeft() <= 0 stays false.
double SecondsLeft() { return 3600; }
void UpdateMinutesLeft() {}
void DelayMs(std::uint16_t) {}
void DelaySliced(std::uint16_t) {}
void ReleaseTimeSlice() {}
void DoorWrite(std::string_view text) { LocalWrite(text); }
void DoorWriteLn(std::string_view text) { LocalWriteLn(text); }
void RemoteWrite(std::string_view) {}
std::string_view ColourSequence(int) { return {}; }
std::string_view ForegroundSequence(int) { return {}; }
std::string_view BackgroundSequence(int) { return {}; }
std::string ExpandColourCodes(std::string_view text) { return std::string(text); }
std::string StripColourCodes(std::string_view text) { return std::string(text); }
int ColourCycle(int colour) { return colour; }
std::string BracketText(std::string_view text) { return std::string(text); }
std::string PadWithCursorRight(std::string_view text, int) { return std::string(text); }
int WorkAreaLineCounter() { return 0; }
void SetWorkAreaLineCounter(int) {}
void SetForeground(int) {}
void SetBackground(int) {}
void SetColours(int, int) {}
void SaveColour() {}
void RestoreColour() {}
void DoorClearScreen() {}
void DoorGotoXY(int, int) {}
void DoorClrEol() {}
void ClearWorkArea() {}
void ShowWorkTitle(std::string_view) {}
void ShowWorkText(std::string_view) {}
void ShowBalanceColumn() {}
void RefreshTimeLeft() {}
void RefreshKbLeft() {}
void SaveRegion(int, int, int, int) {}
void RedrawRegion(int, int, int, int) {}
void BlankRegion(int, int, int, int) {}
void SaveChatRegion(int, int, int, int) {}
void RedrawChatRegion(int, int, int, int) {}
// Each read gives a carriage return (13) at once, so a prompt that ends on Enter finishes without
// waiting; a loop that needs another key, such as Esc, gets no way out.
char DoorReadKey() { return 13; }
bool RemoteKeyWaiting() { return false; }
bool LocalKeyWaiting() { return false; }
// The initial text becomes the answer at its full length, as if Enter were pressed without
// editing.
void ReadLine(std::string& text, int, std::string_view initial) { text = initial; }
void ReadLineFill(std::string& text, int, std::string_view initial, char) { text = initial; }
void ReadNumberField(std::string& text, std::string_view, std::string_view initial) { text = initial; }
void ShowStatusLine(int, std::string_view) {}
void ShowStatusBar() {}
std::string StatusTimeText(double) { return "00:00:00"; }
int CheckInUseFile(const std::string&) { return 0; }
int RemoveInUseFile() { return 0; }
void SaveScreen() {}
void RestoreScreen() {}
void HideCursor() {}
void ShowCursor() {}
