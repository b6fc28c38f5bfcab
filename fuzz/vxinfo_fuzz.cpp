// VXINFO.DAT as a module may leave it: every value read back lies within its
// field, and what the door writes from it reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "door/correspondence/vxinfo.h"
#include "fuzz/fuzz_support.h"

namespace {

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

bool Same(const VxInfo& a, const VxInfo& b) { return FormatVxInfo(a) == FormatVxInfo(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto read = ParseVxInfo(fuzz::AsTextLines(data, size));
  if (!read.info) {
    if (read.badLine < 1 || read.badLine > 25) std::abort();
    return 0;
  }
  const VxInfo& v = *read.info;
  for (int colour : {v.colourN, v.colourB, v.colourP, v.colourH, v.statusForeground, v.statusBackground})
    if (colour > 15) std::abort();
  if (v.userFullName.size() > 255 || v.location.size() > 99) std::abort();
  const std::string written = FormatVxInfo(v);
  // A name with a line break of its own cannot round-trip; the door never writes one.
  if (v.userFullName.find('\r') != std::string::npos || v.location.find('\r') != std::string::npos) return 0;
  const auto again = ParseVxInfo(SplitCrLf(written));
  if (!again.info || !Same(*again.info, v)) std::abort();
  return 0;
}
