#pragma once
// Where the nightly run reports what it does: the local screen when the SysOp
// watches on a terminal, or plain text lines on standard output when it runs
// from cron (the SysOp's mail or log then shows what the night did).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class ProgressOutput {
 public:
  virtual ~ProgressOutput() = default;
  // The screen set-up before the first step.
  virtual void Begin() = 0;
  // One progress text with colour codes, then a line end.
  virtual void Line(std::string_view text) = 0;
  // The progress bar: position p of n records.
  virtual void Progress(std::uint64_t position, std::uint64_t count) = 0;
  // After the last step: three standard pauses for the SysOp to read the
  // screen, then the whole screen cleared.  Nobody reads plain text live.
  virtual void End() = 0;
  // Everything said so far is on the screen, before something else (a fatal
  // error) writes to it.
  virtual void Flush() {}
};

// Plain text: colour codes and the bar left out, CP437 shown as UTF-8.
std::unique_ptr<ProgressOutput> MakePlainProgressOutput(std::FILE* out);
// The local screen of the maintenance run.
std::unique_ptr<ProgressOutput> MakeLocalScreenProgressOutput();
// The local screen when standard output is a terminal, plain text otherwise.
std::unique_ptr<ProgressOutput> MakeProgressOutput();

// The bar's cells: 72 positions, p * 72 / n of them full, and the percentage.
struct ProgressBarCells {
  int full = 0;
  int percent = 0;
};
ProgressBarCells ProgressBarFor(std::uint64_t position, std::uint64_t count);
