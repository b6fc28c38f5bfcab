// DORINFO1.DEF as the BBS wrote it: the session starts from it on a fake line
// (whatever port line 4 names), or refuses it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "door/bbs/bbs_caller.h"
#include "door/runtime/door_session.h"
#include "door/runtime/session.h"
#include "fuzz/fuzz_support.h"
#include "platform/caller_line.h"
#include "platform/fake_caller_line.h"

namespace {

platform::FakeLineState line;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::UseFakes();
  static const bool lineFaked = [] {
    platform::SetCallerLineFactory(
        [](int) -> std::unique_ptr<platform::CallerLine> { return std::make_unique<platform::FakeCallerLine>(line); });
    return true;
  }();
  (void)lineFaked;
  fuzz::WriteFile(fuzz::TempFile("DORINFO1.DEF"), std::span<const std::uint8_t>(data, size));
  line = platform::FakeLineState{};
  gSession = DoorSession{};
  gCaller = BbsCaller{};
  fuzz::UntilProgramEnd([] { InitLinkhaven(fuzz::TempDir()); });
  return 0;
}
