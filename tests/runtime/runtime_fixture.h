#pragma once
// A door session on fakes: the clock, the caller's line and the local console
// are behind the platform boundary; the drop file lives in a temporary
// directory.  Tests that end the program run it in a death test (a forked child).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "door/bbs/bbs_caller.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_session.h"
#include "door/runtime/session.h"
#include "door/runtime/session_time.h"
#include "platform/fake_caller_line.h"
#include "platform/fake_clock.h"
#include "platform/fake_console.h"
#include "platform/signals.h"
#include "support/temp_dir.h"

namespace runtimetest {

// Outlives every test: the session keeps its line until the next start.
inline platform::FakeLineState gLine;

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The text padded with blanks to `width` (a stretch of a screen row).
inline std::string PadTo(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

struct DropFile {
  std::vector<std::string> lines = {"THE TEST BBS", "JOHN",   "SYSOP",       "COM1",
                                    "19200 BAUD,N,8,1", "1",    "JANE",        "CALLER",
                                    "SPRINGFIELD",      "1",    "100",         "60"};
  std::string lineEnd = "\r\n";
  std::string trailer;  // e.g. a Ctrl-Z
  std::string Text() const {
    std::string text;
    for (const auto& l : lines) text += l + lineEnd;
    return text + trailer;
  }
};

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetClock(&clock);
    auto fake = std::make_unique<platform::FakeConsole>();
    console = fake.get();
    platform::SetConsole(std::move(fake));
    gLine = platform::FakeLineState{};
    platform::SetCallerLineFactory(
        [](int) -> std::unique_ptr<platform::CallerLine> { return std::make_unique<platform::FakeCallerLine>(gLine); });
    gSession = DoorSession{};
    gCaller = BbsCaller{};
    SetCommandLine(std::vector<std::string>{});
    platform::ClearTerminationSignal();
  }
  void TearDown() override {
    platform::SetCallerLineFactory({});
    platform::SetClock(nullptr);
  }

  void WriteDropFile(const DropFile& drop, const std::string& name = "DORINFO1.DEF") {
    testsupport::WriteBytes(dir / name, Bytes(drop.Text()));
  }
  // Starts a session from `drop` and forgets what the start-up sent.
  void Start(const DropFile& drop = DropFile{}) {
    WriteDropFile(drop);
    InitLinkhaven(dir.Path());
    UpdateMinutesLeft();  // as the bank keeps it, so the key reader redraws nothing at once
    FlushDoorOutput();
    gLine.sent.clear();
    gLine.sends = gLine.drains = 0;
    console->refreshes = 0;
  }
  // What the caller has been sent, including what the runtime still gathers
  // for the next wait.
  static const std::string& Sent() {
    FlushDoorOutput();
    return gLine.sent;
  }
  // Forgets what was sent so far, gathered or not.
  static void ClearSent() {
    FlushDoorOutput();
    gLine.sent.clear();
  }
  // Lines meant for the SysOp go to standard error from here on (death tests).
  static void UseHeadlessConsole() { platform::SetConsole(platform::MakeHeadlessConsole()); }

  std::string Row(int row) const { return std::string(console->Screen().RowText(row)); }

  platform::FakeClock clock;
  platform::FakeConsole* console = nullptr;
  testsupport::TempDir dir;
};

}  // namespace runtimetest
