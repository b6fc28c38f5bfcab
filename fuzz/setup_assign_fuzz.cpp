// VXSETUP's NAME=VALUE assignments, one a line, on a default configuration:
// each is taken whole or refused with the record unchanged, and what it
// takes is inside the field's range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/cp437_unicode.h"
#include "common/record_fields.h"
#include "common/records/bank_config.h"
#include "door/bank/config.h"

// All lines of one input work on the same record, so a later assignment meets the values that
// earlier ones left.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Encoded once per process and copied for each input, so assignments from one input cannot reach
  // the next.
  static const std::vector<std::uint8_t> defaults = [] {
    BankConfig config;
    SetConfigDefaults(config);
    const auto encoded = EncodeRecord(config);
    return std::vector<std::uint8_t>(encoded.begin(), encoded.end());
  }();
  const auto& fields = record_fields::FieldsOf<BankConfig>();
  std::vector<std::uint8_t> bytes = defaults;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  // With <=, an empty input and the empty piece after a final newline each get one pass; start
  // then becomes size + 1 and ends the loop.
  while (start <= input.size()) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    std::string text;
    if (Utf8ToCp437(input.substr(start, end - start), text)) {
      const std::size_t eq = text.find('=');
      // Without '=' eq is npos, so the whole line is the name and the value is empty. "A =1" gives
      // name "A" and value "1".
      std::string name = text.substr(0, eq);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      const std::string_view value = eq == std::string::npos ? std::string_view{} : std::string_view(text).substr(eq + 1);
      const std::vector<std::uint8_t> before = bytes;
      std::string error;
      if (!name.empty() && record_fields::AssignField(fields, bytes, name, value, error)) {
        record_fields::FieldRef ref;
        if (!record_fields::FindField(fields, name, ref, error)) std::abort();
        (void)record_fields::FormatField(*ref.field, bytes);
        // The clamp runs on a copy, so bytes goes on to the next line as the assignment left it.
        std::vector<std::uint8_t> clamped = bytes;
        if (record_fields::ClampReals(fields, clamped)) std::abort();
      } else if (bytes != before) {
        std::abort();
      }
    }
    start = end + 1;
  }
  return 0;
}
