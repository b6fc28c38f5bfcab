#pragma once
// The editing rules of a number field, apart from the screen: digits are
// appended and taken back from the end, within a maximum.
#include <cstdint>
#include <optional>
#include <string>

#include "datafile-manager/field_exit.h"
#include "datafile-manager/keys.h"

namespace dfm {

class NumberField {
 public:
  NumberField(std::int32_t value, std::int32_t maximum);

  std::optional<FieldExit> Apply(const Key& key);

  const std::string& Text() const { return text_; }
  // Digits of the maximum: the width of the field on the screen.
  std::size_t Width() const { return maxText_.size(); }
  // The text read as a whole number; -1 when it is empty.
  std::int32_t Value() const;

 private:
  std::string text_;
  std::string maxText_;
  std::int32_t max_;
};

}  // namespace dfm
