/*
 * Colours and clears pass through DoorWrite, so the local interpreter and the caller get the same
 * text. Cursor moves and line erases instead change the local screen directly and send the caller
 * the matching sequence with RemoteWrite.
 */
#include "door/runtime/door_screen.h"

#include <string>

#include "door/runtime/ansi_interpreter.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_session.h"
#include "door/runtime/session.h"
#include "platform/local_console.h"

void SetForeground(int colour) {
  if (gSession.ansi) DoorWrite(ForegroundSequence(colour));
}

void SetBackground(int colour) {
  if (gSession.ansi) DoorWrite(BackgroundSequence(colour));
}

void SetColours(int foreground, int background) {
  // Foreground first: colour 0 is a full reset and would wipe a background sent before it.
  SetForeground(foreground);
  SetBackground(background);
}

void SaveColour() {
  CheckSession(false);
  const int attr = platform::Console().Screen().Attribute();
  // Low four bits are the foreground, the rest the background: 30 gives 14 on 1.
  gSession.savedForeground = attr % 16;
  gSession.savedBackground = attr / 16;
}

void RestoreColour() {
  CheckSession(false);
  if (!gSession.ansi) return;
  DoorWrite(ForegroundSequence(gSession.savedForeground));
  DoorWrite(BackgroundSequence(gSession.savedBackground));
}

void DoorClearScreen() {
  CheckSession(false);
  // A VT100-type terminal leaves the cursor where it was on ESC[2J.
  DoorWrite(gSession.ansi ? "\x1b[2J\x1b[H" : "\f");
}

void DoorGotoXY(int column, int row) {
  CheckSession(false);
  platform::TextScreen& screen = platform::Console().Screen();
  screen.GotoXY(column, row);
  // Read back, because a move the screen refused must leave the place unknown.
  SetLocalPlaceKnown(screen.WhereX() == column && screen.WhereY() == row);
  RefreshLocalScreen();
  RemoteWrite("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void DoorClrEol() {
  CheckSession(false);
  platform::Console().Screen().ClearToEndOfLine();
  RefreshLocalScreen();
  RemoteWrite("\x1b[K");
}
