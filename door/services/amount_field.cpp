/*
 * Paints twenty blanks in the prompt background, steps the cursor back to the start of the field
 * with ESC[20D and returns what the number reader leaves in the string.
 */
#include "door/services/amount_field.h"

#include "common/text.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/line_input.h"

std::string ReadAmountField(std::int32_t maximum) {
  SetBackground(ColourCycle(gSession.colourB));
  DoorWrite(std::string(20, ' ') + "\x1b[20D");
  std::string typed;
  ReadNumberField(typed, LongToStr(maximum), "");
  return typed;
}
