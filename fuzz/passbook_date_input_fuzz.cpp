// The passbook's DD/MM start-date field fed arbitrary key streams: the text
// keeps the shape of the template (digits, the slash third, at most five
// characters), the echo never carries more than one key's worth, and a date
// taken with Enter is whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "door/correspondence/passbook_start_date.h"

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

void Check(const DateTemplateInput& field) {
  const std::string& text = field.Text();
  if (text.size() > 5) std::abort();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 2 ? text[i] != '/' : !Digit(text[i])) std::abort();
  }
  if (field.Done() && text.size() != 5) std::abort();
  if (field.Day() < 0 || field.Day() > 99 || field.Month() < 0 || field.Month() > 99) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DateTemplateInput field({"\x1b[1;37m", "\x1b[0;34m", "\x1b[1;30m"});
  for (std::size_t i = 0; i < size; ++i) {
    const std::string echo = field.Key(static_cast<char>(data[i]));
    if (echo.size() > 32) std::abort();
    Check(field);
  }
  return 0;
}
