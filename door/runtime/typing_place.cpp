/*
 * Reads cursor and colour from the local screen at construction and sends them back through door
 * output, so the object must exist before the interruption draws.
 */
#include "door/runtime/typing_place.h"

#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "platform/local_console.h"

TypingPlace::TypingPlace() {
  const platform::TextScreen& screen = platform::Console().Screen();
  column_ = screen.WhereX();
  row_ = screen.WhereY();
  attribute_ = screen.Attribute();
}

void TypingPlace::GoBack() const {
  DoorGotoXY(column_, row_);
  if (gSession.ansi) {
    DoorWrite(ForegroundSequence(attribute_ % 16));
    // Attribute 0x1E (30) gives foreground 14 and background 1; % 8 drops the top bit.
    DoorWrite(BackgroundSequence(attribute_ / 16 % 8));
  }
}
