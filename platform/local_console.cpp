#include "platform/local_console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/cp437_glyphs.h"

namespace platform {
namespace {

// Standard error is the caller's own terminal (a BBS that runs the door on a
// pseudo-terminal as all three standard streams).
bool StandardErrorIsTheCallers() {
  if (!CallerOnStdio()) return false;
  struct stat err {};
  if (fstat(STDERR_FILENO, &err) != 0) return false;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    struct stat caller {};
    if (fstat(fd, &caller) == 0 && caller.st_dev == err.st_dev && caller.st_ino == err.st_ino) return true;
  }
  return false;
}

class HeadlessConsole final : public LocalConsole {
 public:
  bool Headless() const override { return true; }
  bool KeyWaiting() override { return false; }
  int ReadKey() override { return 0; }
  void PlainLine(std::string_view text) override {
    // Lines for the SysOp are not shown to the caller.
    if (toCaller_) return;
    // CP437 as UTF-8, so that a log shows the glyphs.
    std::string line;
    for (char c : text) {
      const auto byte = static_cast<std::uint8_t>(c);
      if (byte < 128) line += c;
      else line += Cp437ToUtf8(byte);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }

 private:
  bool toCaller_ = StandardErrorIsTheCallers();
};

std::unique_ptr<LocalConsole>& Installed() {
  static std::unique_ptr<LocalConsole> console;
  return console;
}

}  // namespace

void LocalConsole::RefreshThrottled() {
  const double now = AbsoluteSeconds(Now());
  // The clock reads in hundredths: three of them apart is at least 20 ms
  // (and a clock set back is due at once).
  if (lastRefresh_ != 0 && now >= lastRefresh_ && now < lastRefresh_ + kRefreshInterval + 0.005) {
    heldBack_ = true;
    return;
  }
  lastRefresh_ = now;
  heldBack_ = false;
  Refresh();
}

void LocalConsole::ShowHeldBack() {
  if (!heldBack_) return;
  heldBack_ = false;
  lastRefresh_ = AbsoluteSeconds(Now());
  Refresh();
}

std::unique_ptr<LocalConsole> MakeHeadlessConsole() { return std::make_unique<HeadlessConsole>(); }

LocalConsole& Console() {
  auto& console = Installed();
  if (!console) {
    if (!CallerOnStdio() && isatty(STDOUT_FILENO) == 1) console = MakeTerminalConsole();
    if (!console) console = MakeHeadlessConsole();
  }
  return *console;
}

void SetConsole(std::unique_ptr<LocalConsole> console) {
  auto& installed = Installed();
  if (installed) installed->Shutdown();
  installed = std::move(console);
}

}  // namespace platform
