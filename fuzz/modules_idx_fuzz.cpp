// MODULES.IDX from arbitrary bytes: at most 26 entries, each within its
// fields' lengths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "door/correspondence/module_index.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto lines = fuzz::AsTextLines(data, size);
  const auto entries = ParseModuleIndex(lines);
  if (entries.size() > kMaxModules || entries.size() > (lines.size() + 2) / 3) std::abort();
  for (const auto& e : entries)
    if (e.moduleName.size() > 30 || e.commandLine.size() > 40) std::abort();
  return 0;
}
