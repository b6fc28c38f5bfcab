#include "door/runtime/line_input.h"

#include <string>

#include "common/text.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/key_input.h"
#include "door/runtime/session.h"
#include "platform/local_console.h"

namespace {

// The initial text is not cut to the field's length. One longer than maxLen stays whole, and
// TypeCharacter takes no more keys until enough has been erased.
std::string Initial(std::string_view initial) {
  return gSession.properCaseInput ? ProperCase(initial) : std::string(initial);
}

// A printable key for a free-text field: proper-cased at a word start when
// that is on, appended and echoed while there is room.
void TypeCharacter(std::string& text, char key, int maxLen) {
  if (gSession.properCaseInput && (text.empty() || text.back() == ' '))
    key = UpperChar(key);
  if (static_cast<int>(text.size()) < maxLen) {
    text += key;
    DoorWrite(std::string(1, key));
  }
}

// The input colours, blanks over the field and the cursor back to its start.
void DrawField(int width) {
  // Without ANSI the blanks are left out too, since the sequence that brings the cursor back over
  // them could not be used.
  if (!gSession.ansi) return;
  std::string field(BackgroundSequence(gSession.inputBackground));
  field += ForegroundSequence(gSession.inputForeground);
  field += std::string(static_cast<std::size_t>(width > 0 ? width : 0), ' ');
  DoorWrite(field);
  DoorWrite("\x1b[" + std::to_string(width) + "D");
}

// Sends one eraser per character in a single write: three characters with "\b \b" make nine bytes.
// Must run before the string is changed, as its length tells how much to erase.
void EraseAll(std::string& text, std::string_view eraser) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) out += eraser;
  if (!out.empty()) DoorWrite(out);
  text.clear();
}

}  // namespace

void ReadLine(std::string& text, int maxLen, std::string_view initial) {
  CheckSession(false);
  SaveColour();
  text = Initial(initial);
  DrawField(maxLen);
  DoorWrite(text);
  for (char key = DoorReadKey(); key != key::kEnter; key = DoorReadKey()) {
    if (key::IsText(key)) {
      TypeCharacter(text, key, maxLen);
    } else if (key::Erases(key) && !text.empty()) {
      text.pop_back();
      DoorWrite("\b \b");
    } else if (key == key::kCtrlY) {
      EraseAll(text, "\b \b");
    }
  }
  DoorWriteLn("");
  RestoreColour();
}

void ReadLineFill(std::string& text, int maxLen, std::string_view initial, char fillChar) {
  const int remembered = platform::Console().Screen().Attribute();
  CheckSession(false);
  text = Initial(initial);
  DoorWrite(text);
  const std::string eraser = std::string("\b") + fillChar + "\b";
  for (char key = DoorReadKey(); key != key::kEnter; key = DoorReadKey()) {
    if (platform::Console().Screen().Attribute() != remembered) {
      const int foreground = remembered % 16;
      DoorWrite(foreground == 0 ? std::string_view("\x1b[0;30m") : ForegroundSequence(foreground));
      DoorWrite(BackgroundSequence(remembered / 16));
    }
    if (key::IsText(key)) {
      TypeCharacter(text, key, maxLen);
    } else if (key::Erases(key) && !text.empty()) {
      text.pop_back();
      DoorWrite(eraser);
    } else if (key == key::kCtrlY) {
      EraseAll(text, eraser);
    }
  }
}

void ReadNumberField(std::string& text, std::string_view maxText, std::string_view initial) {
  CheckSession(false);
  SaveColour();
  text = Initial(initial);
  const std::int32_t maximum = StrToLong(maxText);
  DrawField(static_cast<int>(maxText.size()));
  DoorWrite(text);
  for (char key = DoorReadKey(); key != key::kEnter; key = DoorReadKey()) {
    if (key >= '0' && key <= '9') {
      const std::int32_t value = StrToLong(text + key);
      // A value too large for 32 bits reads as -1: refused as well.
      if (value < 0 || value > maximum || (text == "0" && key == '0')) continue;
      if (text == "0") {
        text.clear();
        DoorWrite("\b");
      }
      text += key;
      DoorWrite(std::string(1, key));
    } else if (key::Erases(key) && !text.empty()) {
      text.pop_back();
      DoorWrite("\b \b");
    } else if (key == '>') {
      EraseAll(text, "\b \b");
      text = std::string(maxText);
      DoorWrite(text);
    } else if (key == key::kCtrlY) {
      EraseAll(text, "\b \b");
    }
  }
  RestoreColour();
}
