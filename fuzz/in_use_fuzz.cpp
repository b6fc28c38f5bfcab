// The in-use flag file with arbitrary content: held by another program it
// turns this one away with a node of 1..255; once let go it is taken over,
// rewritten with this session's seven lines, and removed at the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "door/runtime/door_session.h"
#include "door/runtime/in_use_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/file_lock.h"
#include "platform/paths.h"
#include "platform/record_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::UseFakes();
  static const bool placed = [] {
    platform::SetProgramPath((fuzz::TempDir() + "VLTRN").c_str());
    return true;
  }();
  (void)placed;
  gSession.statusText = "Vaulteron 2.00a [RemoteAccess]";
  gSession.nodeNumber = 2;
  gSession.userFullName = "Jane Caller";
  gSession.inUseFileCreated = false;
  const std::string path = fuzz::TempFile("VXINUSE.FLG");
  // The holder's file always reaches its seventh line here: the door looks
  // at a shorter one again for up to 3 s (its holder may be writing it),
  // which would leave the fuzzer a few inputs a minute.  The lines are those
  // the door reads: the text up to a Ctrl-Z, then the missing lines empty, as
  // the door takes them when the wait is over.
  std::vector<std::uint8_t> bytes(data, std::find(data, data + size, std::uint8_t{26}));
  for (int i = 0; i < 7; ++i) bytes.insert(bytes.end(), {'\r', '\n'});
  fuzz::WriteFile(path, bytes);
  fuzz::UntilProgramEnd([&] {
    platform::FileLock other;
    if (other.TryTake(path) != platform::FileLock::Result::kTaken) std::abort();
    const int node = CheckInUseFile("VXINUSE.FLG");
    if (node < 1 || node > 255 || gSession.inUseFileCreated) std::abort();
    other.Release();
    if (CheckInUseFile("VXINUSE.FLG") != 0 || !gSession.inUseFileCreated) std::abort();
    const auto lines = platform::ReadTextLines(path);
    if (!lines || lines->size() != 7 || (*lines)[5] != "2" || (*lines)[6] != "Jane Caller") std::abort();
    if (RemoveInUseFile() != 0 || platform::FileExists(path)) std::abort();
    gSession.inUseFileCreated = false;
  });
  return 0;
}
