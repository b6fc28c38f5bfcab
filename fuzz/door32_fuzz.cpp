// DOOR32.SYS on arbitrary bytes, read as the Synchronet host reads it (the
// first byte picks the host and the minute bank), then its way back: every
// input is refused or read, what is read stays within its fields, and
// MODUSER.DAT holds nine lines with both changes within a 32-bit int.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "door/bank/call_state.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/bbs_host.h"
#include "door/bbs/door32_file.h"
#include "door/bbs/drop_file.h"
#include "fuzz/fuzz_support.h"

namespace {

void CheckModUser(const std::vector<std::uint8_t>& bytes) {
  const std::string text(bytes.begin(), bytes.end());
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  if (at != text.size() || lines.size() != 9) std::abort();
  for (std::size_t i = 1; i < 8; ++i)
    if (!lines[i].empty()) std::abort();
  for (const std::size_t i : {0u, 8u}) {
    const long long v = std::strtoll(lines[i].c_str(), nullptr, 10);
    if (v > INT32_MAX || v < -INT32_MAX || std::to_string(v) != lines[i]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::UseFakes();
  setenv("VLTRN_PORT", "stdio", 1);
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  SelectBbsHost(data[0] % 2 == 0 ? 4 : 5);
  gCall.bbsPath = fuzz::TempDir();
  SetCommandLine(std::vector<std::string>{"-P" + gCall.bbsPath, "-TIMEBANK=" + std::to_string(data[0] / 2),
                                          "-CREDITS=" + std::to_string(data[0] * 40000)});
  fuzz::WriteFile(fuzz::TempFile("DOOR32.SYS"), bytes);
  fuzz::UntilProgramEnd([&] {
    gCaller = BbsCaller{};
    ReadDropFile();
    if (gCaller.name.empty() || gCaller.name.size() > 99) std::abort();
    if (gCaller.minutesLeft < 0 || gCaller.minutesLeft > kMinutesInADay) std::abort();
    if (gCaller.securityLevel < 0 || gCaller.securityLevel > 65535) std::abort();
    // Movements far beyond what the host's 32-bit fields hold.
    gCaller.minutesIntoCall = std::int64_t{gCaller.minutesLeft} * -1000000;
    gCaller.kbLeft = gCaller.securityLevel % 2 == 0 ? INT32_MAX : INT32_MIN;
    if (const auto back = BbsWayBack()) CheckModUser(back->bytes);
  });
  return 0;
}
