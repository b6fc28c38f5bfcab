// The datafile manager's text and number fields fed the local keyboard's keys
// (a 0 byte takes the next byte as an extended key's scan code): the text stays
// within its field and the cursor within the text; a number field holds
// digits no larger than its maximum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "datafile-manager/keys.h"
#include "datafile-manager/number_field.h"
#include "datafile-manager/text_field.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t maxLength = data[0] % 100;
  const std::int32_t maximum = static_cast<std::int32_t>(data[1]) * 977;
  dfm::TextField text(std::string("Alice Example").substr(0, maxLength), maxLength, (data[0] & 0x80) != 0);
  dfm::NumberField number(maximum / 2, maximum);
  bool insertOn = (data[1] & 1) != 0;
  bool textOpen = true, numberOpen = true;
  for (std::size_t i = 2; i < size; ++i) {
    dfm::Key key = dfm::CharKey(data[i]);
    if (data[i] == 0 && i + 1 < size) key = dfm::ScanKey(data[++i]);
    if (textOpen) {
      textOpen = !text.Apply(key, insertOn).has_value();
      if (text.Text().size() > maxLength || text.Cursor() > text.Text().size()) std::abort();
    }
    if (numberOpen) {
      numberOpen = !number.Apply(key).has_value();
      for (const char c : number.Text())
        if (c < '0' || c > '9') std::abort();
      if (number.Value() > maximum) std::abort();
    }
  }
  return 0;
}
