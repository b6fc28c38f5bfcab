#pragma once
// The editing rules of a text field, apart from the screen: the text, the
// cursor within it and the field's maximum length.  The keyboard's insert
// state belongs to the program and is passed in.
#include <cstddef>
#include <optional>
#include <string>

#include "datafile-manager/field_exit.h"
#include "datafile-manager/keys.h"

namespace dfm {

class TextField {
 public:
  // `exitsOnMoves`: Up, Down and Esc (or F2) end the field (the search text ends only on Enter).
  TextField(std::string text, std::size_t maxLength, bool exitsOnMoves = true);

  // Applies one key; the exit state when the key ends the field.  Ins switches
  // `insertOn`.
  std::optional<FieldExit> Apply(const Key& key, bool& insertOn);

  const std::string& Text() const { return text_; }
  std::size_t Cursor() const { return cursor_; }
  std::size_t MaxLength() const { return max_; }

 private:
  std::string text_;
  std::size_t cursor_;
  std::size_t max_;
  bool exitsOnMoves_;
};

}  // namespace dfm
