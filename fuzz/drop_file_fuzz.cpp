// The exit-information drop file of each BBS family (the first byte picks
// it), read and written back: every input is either refused or read, and
// writing it back keeps its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "door/bank/call_state.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/bbs_family.h"
#include "door/bbs/bbs_host.h"
#include "door/bbs/drop_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/record_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::UseFakes();
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  SelectBbsHost(data[0] % 3 + 1);
  gCall.bbsPath = fuzz::TempDir();
  const std::string path = fuzz::TempFile(DropFileName(CurrentBbsFamily()));
  fuzz::WriteFile(path, bytes);
  fuzz::UntilProgramEnd([&] {
    gCaller = BbsCaller{};
    ReadDropFile();
    if (const auto file = BbsWayBack()) platform::WriteFileAtomically(file->path, file->bytes);
    const auto after = platform::ReadWholeFile(path);
    if (!after || after->size() != bytes.size()) std::abort();
    ReadDropFile();
  });
  return 0;
}
