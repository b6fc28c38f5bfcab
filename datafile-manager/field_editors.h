#pragma once
// The field editors of the forms, at the cursor and in the current attribute.
#include <cstdint>
#include <string>

#include "datafile-manager/field_exit.h"

namespace dfm {

struct TextFieldResult {
  std::string text;  // the edited text, whatever the exit
  FieldExit exit;
};
TextFieldResult EditTextField(const std::string& text, std::size_t maxLength);
// The same editor ended only by Enter.
std::string ReadSearchText(const std::string& text, std::size_t maxLength);

struct NumberFieldResult {
  std::int32_t value;  // -1 for an emptied field
  FieldExit exit;
};
NumberFieldResult EditNumberField(std::int32_t value, std::int32_t maximum);

// A form's field edited in place; the exit state.  An emptied number stores 0,
// not -1: no amount, term or day count of the bank is negative.
FieldExit EditText(std::string& text, std::size_t maxLength);
FieldExit EditAmount(std::int32_t& value, std::int32_t maximum);

// A choice of a few fixed texts (yes/no, the currency), shown at the cursor
// with the cursor on its first letter.  `onKey` maps an upper-cased key to
// the next choice; Up gives Up, Down and Enter give Down, Esc and F2 give Esc.
struct ChoiceResult {
  int choice;
  FieldExit exit;
};
template <class Label, class OnKey>
ChoiceResult EditChoice(int choice, Label label, OnKey onKey);

}  // namespace dfm

#include "datafile-manager/field_editors.inl"
