// VLTRN.CFG as the door loads it: refused, or taken with every real inside
// the range that fits its meaning.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/record_fields.h"
#include "door/bank/call_state.h"
#include "door/bank/config.h"
#include "fuzz/fuzz_support.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::UseFakes();
  gCall.dataDirectory = fuzz::TempDir();
  fuzz::WriteFile(fuzz::TempFile("VLTRN.CFG"), std::span<const std::uint8_t>(data, size));
  const std::string before = platform::CurrentDirectory();
  fuzz::UntilProgramEnd([] {
    SetConfigDefaults(gConfig);
    LoadConfig();
    auto bytes = EncodeRecord(gConfig);
    if (record_fields::ClampReals(record_fields::FieldsOf<BankConfig>(), bytes)) std::abort();
  });
  if (platform::CurrentDirectory() != before) std::abort();  // the module directory check goes back
  return 0;
}
