// DORINFO1.DEF as the BBS wrote it: the session starts from it on a fake line
// (whatever port line 4 names), or refuses it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "door/bbs/bbs_caller.h"
#include "door/runtime/door_session.h"
#include "door/runtime/session.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::UseFakes();
  fuzz::WriteFile(fuzz::TempFile("DORINFO1.DEF"), std::span<const std::uint8_t>(data, size));
  fuzz::FakeLine() = platform::FakeLineState{};
  gSession = DoorSession{};
  gCaller = BbsCaller{};
  fuzz::UntilProgramEnd([] { InitLinkhaven(fuzz::TempDir()); });
  return 0;
}
