// The door's line editors fed the caller's key stream through the key reader
// (escape sequences, lone ESCs, DEL and all; the first byte picks the editor
// and its length, a CR ends every stream): the text they give back keeps to
// its field and holds no control key or DEL, and a number field gives digits
// no larger than its most.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "common/text.h"
#include "door/bbs/bbs_caller.h"
#include "door/runtime/door_session.h"
#include "door/runtime/line_input.h"
#include "door/runtime/session.h"
#include "fuzz/fuzz_support.h"

namespace {

const char kDorinfo[] =
    "THE TEST BBS\r\nJOHN\r\nSYSOP\r\nCOM1\r\n19200 BAUD,N,8,1\r\n0\r\nJANE\r\nCALLER\r\nSPRINGFIELD\r\n1\r\n100\r\n60\r\n";

bool AllText(const std::string& text) {
  for (const char c : text)
    if (static_cast<std::uint8_t>(c) < 32 || c == 127) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz::UseFakes();
  platform::FakeLineState& line = fuzz::FakeLine();
  static const bool started = [] {
    fuzz::WriteFile(fuzz::TempFile("DORINFO1.DEF"),
                    std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(kDorinfo), sizeof kDorinfo - 1));
    return true;
  }();
  (void)started;
  line = platform::FakeLineState{};
  gSession = DoorSession{};
  gCaller = BbsCaller{};
  fuzz::UntilProgramEnd([&] {
    InitLinkhaven(fuzz::TempDir());
    line.sent.clear();
    line.input.assign(data + 2, data + size);
    line.input.push_back('\r');
    const int maxLen = data[1] % 80 + 1;
    std::string text;
    switch (data[0] % 3) {
      case 0:
        ReadLine(text, maxLen, CutText("start", static_cast<std::size_t>(maxLen)));
        if (static_cast<int>(text.size()) > maxLen || !AllText(text)) std::abort();
        break;
      case 1:
        ReadLineFill(text, maxLen, "", '.');
        if (static_cast<int>(text.size()) > maxLen || !AllText(text)) std::abort();
        break;
      default: {
        const std::string most = std::to_string(data[1] * 1000 + 7);
        ReadNumberField(text, most, "");
        for (const char c : text)
          if (c < '0' || c > '9') std::abort();
        if (!text.empty() && StrToLong(text) > StrToLong(most)) std::abort();
        break;
      }
    }
  });
  return 0;
}
