/*
 * Runs the one-line text and number editors at the current cursor position. Each loop pads the
 * text to the widest it has been, paints it, places the cursor and hands one key to the field
 * object, which applies the key and reports an exit when the key ends the editing. The wrappers
 * used by forms then store the result in the caller's variable.
 */
#include "datafile-manager/field_editors.h"

#include <algorithm>

#include "common/text.h"
#include "datafile-manager/number_field.h"
#include "datafile-manager/screen_kit.h"
#include "datafile-manager/text_field.h"

namespace dfm {
namespace {

struct FieldPlace {
  int column, row;
  std::uint8_t attr;
};

FieldPlace HereInCurrentAttribute() {
  const platform::TextScreen& s = Screen();
  return {s.CursorColumn(), s.CursorRow(), s.Attribute()};
}

std::optional<FieldExit> RunTextField(TextField& field) {
  // Read once before the loop, because PlaceCursor moves the cursor away from the start of the
  // field.
  const FieldPlace at = HereInCurrentAttribute();
  // A stored text longer than the field (a long BBS name) is shown whole; the
  // place it took is blanked again as it shrinks.
  std::size_t width = std::max(field.MaxLength(), field.Text().size());
  ShowInsertState();
  for (;;) {
    width = std::max(width, field.Text().size());
    PutText(at.column, at.row, PadRight(field.Text(), width), at.attr);
    PlaceCursor(at.column + static_cast<int>(field.Cursor()), at.row);
    const bool wasOn = InsertOn();
    const std::optional<FieldExit> exit = field.Apply(ReadKey(), InsertOn());
    if (InsertOn() != wasOn) ShowInsertState();
    if (exit) {
      Screen().SetCursorLarge(false);
      return exit;
    }
  }
}

}  // namespace

TextFieldResult EditTextField(const std::string& text, std::size_t maxLength) {
  TextField field(text, maxLength);
  const std::optional<FieldExit> exit = RunTextField(field);
  // RunTextField leaves its loop only with an exit, so the fallback to Enter is never taken.
  return {field.Text(), exit.value_or(FieldExit::Enter)};
}

std::string ReadSearchText(const std::string& text, std::size_t maxLength) {
  TextField field(text, maxLength, false);
  RunTextField(field);
  return field.Text();
}

NumberFieldResult EditNumberField(std::int32_t value, std::int32_t maximum) {
  const FieldPlace at = HereInCurrentAttribute();
  NumberField field(value, maximum);
  std::size_t width = std::max(field.Width(), field.Text().size());
  for (;;) {
    width = std::max(width, field.Text().size());
    PutText(at.column, at.row, PadRight(field.Text(), width), at.attr);
    // The cursor always stands behind the last character; a number is edited at its end only.
    PlaceCursor(at.column + static_cast<int>(field.Text().size()), at.row);
    if (const std::optional<FieldExit> exit = field.Apply(ReadKey())) return {field.Value(), *exit};
  }
}

// The edited text is stored on Esc as well, so leaving the form does not undo a field.
FieldExit EditText(std::string& text, std::size_t maxLength) {
  TextFieldResult r = EditTextField(text, maxLength);
  text = std::move(r.text);
  return r.exit;
}

FieldExit EditAmount(std::int32_t& value, std::int32_t maximum) {
  const NumberFieldResult r = EditNumberField(value, maximum);
  value = r.value < 0 ? 0 : r.value;
  return r.exit;
}

}  // namespace dfm
