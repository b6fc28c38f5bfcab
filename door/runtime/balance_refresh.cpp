// The minutes and KB left in the balance column, kept current while the
// caller waits at a prompt.  Apart from ShowBalanceColumn so that programs
// without a bank account can use the key reader.
#include <cstdint>
#include <string>

#include "common/text.h"
#include "door/bbs/bbs_caller.h"
#include "door/runtime/balance_column.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/session_time.h"
#include "platform/local_console.h"

std::string BalanceValueText(std::int32_t value) {
  return std::string(ForegroundSequence(gSession.colourN)) + PadLeft(FormatThousands(value), 9);
}

namespace {

// Writes one value of the column at `row` and puts cursor and colour back.
void RedrawColumnValue(int row, std::int32_t value) {
  const platform::TextScreen& screen = platform::Console().Screen();
  const int column = screen.WhereX(), line = screen.WhereY();
  const int attr = screen.Attribute();
  DoorGotoXY(27, row);
  SetBackground(0);
  DoorWrite(BalanceValueText(value));
  DoorGotoXY(column, line);
  DoorWrite(ForegroundSequence(attr % 16));
  DoorWrite(BackgroundSequence(attr / 16));
}

}  // namespace

void RefreshTimeLeft() {
  const std::int32_t shown = gCaller.minutesLeft;
  UpdateMinutesLeft();
  if (gCaller.minutesLeft != shown && gSession.showTimeAndKb) RedrawColumnValue(8, gCaller.minutesLeft);
}

void RefreshKbLeft() {
  if (gSession.showTimeAndKb) RedrawColumnValue(9, gCaller.kbLeft);
}
