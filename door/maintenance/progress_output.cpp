#include "door/maintenance/progress_output.h"

#include <chrono>

#include "common/cp437.h"
#include "common/cp437_unicode.h"
#include "common/text.h"
#include "common/version.h"
#include "door/bank/pause.h"
#include "door/runtime/ansi_interpreter.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/local_screen.h"
#include "platform/local_console.h"

namespace {

constexpr int kBarWidth = 72;
constexpr int kFirstLogRow = 3;
constexpr int kLastLogRow = 23;

class PlainProgressOutput final : public ProgressOutput {
 public:
  explicit PlainProgressOutput(std::FILE* out) : out_(out) {}
  void Begin() override { Emit(ProductTitle() + " Maintenance"); }
  void Line(std::string_view text) override { Emit(Cp437ToUtf8(StripColourCodes(text))); }
  void Progress(std::uint64_t, std::uint64_t) override {}
  void End() override { std::fflush(out_); }

 private:
  // Buffered: a night of many accounts is one block of output after another,
  // not a write per line; the program's end flushes what is left.
  void Emit(const std::string& line) {
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
  }
  std::FILE* out_;
};

platform::TextScreen& Screen() { return platform::Console().Screen(); }

// Into the screen model only; the caller decides when the terminal shows it.
void PutAt(int column, int row, int colour, const std::string& text) {
  Screen().GotoXY(column, row);
  LocalTextColour(colour);
  LocalPutText(text);
}

void WriteAt(int column, int row, int colour, const std::string& text) {
  Screen().GotoXY(column, row);
  LocalTextColour(colour);
  LocalWrite(text);
}

class LocalScreenProgressOutput final : public ProgressOutput {
 public:
  ~LocalScreenProgressOutput() override { platform::Console().Refresh(); }

  void Begin() override {
    // Anything shown after this (a fatal error, a run-time error) refreshes
    // the terminal itself; what the night wrote comes with it.
    Screen().SetWindow(1, 1, platform::TextScreen::kColumns, platform::TextScreen::kRows);
    LocalTextColour(7);
    LocalClearScreen();
    WriteAt(1, 1, 15, " " + ProductTitle() + " Maintenance");
    const std::string rule = RepeatChar(79, cp437::kHLine);
    WriteAt(1, 2, 1, rule);
    WriteAt(1, 24, 1, rule);
    WriteAt(1, 25, 9, " " + RepeatChar(kBarWidth, cp437::kLightShade));
    LocalTextColour(15);
    LocalWrite("   0% ");
    Screen().SetWindow(1, kFirstLogRow, platform::TextScreen::kColumns, kLastLogRow);
    LocalTextColour(7);
    LocalClearScreen();
  }

  // Lines and bar steps go into the screen model at once; the terminal is
  // brought up to date at most every few hundredths of a second, so a night
  // of many accounts costs the SysOp's terminal a few screens a second rather
  // than a screen per line.
  void Line(std::string_view text) override {
    LocalPutText(ExpandColourCodes(text));
    LocalPutText("\r\n");
    Show();
  }

  void Progress(std::uint64_t position, std::uint64_t count) override {
    const ProgressBarCells cells = ProgressBarFor(position, count);
    if (cells.full == shown_.full && cells.percent == shown_.percent) return;
    shown_ = cells;
    platform::TextScreen& screen = Screen();
    const int x = screen.WhereX();
    const int y = screen.WhereY();
    const std::uint8_t attr = screen.Attribute();
    screen.SetWindow(1, 1, platform::TextScreen::kColumns, platform::TextScreen::kRows);
    PutAt(1, 25, 14, " " + RepeatChar(static_cast<std::size_t>(cells.full), cp437::kFullBlock));
    LocalTextColour(9);
    LocalPutText(RepeatChar(static_cast<std::size_t>(kBarWidth - cells.full), cp437::kLightShade));
    LocalTextColour(15);
    LocalPutText(" " + PadLeft(std::to_string(cells.percent), 3) + "% ");
    screen.SetWindow(1, kFirstLogRow, platform::TextScreen::kColumns, kLastLogRow);
    screen.GotoXY(x, y);
    screen.SetAttribute(attr);
    Show();
  }

  void End() override {
    platform::Console().Refresh();
    Pause(3);
    Screen().SetWindow(1, 1, platform::TextScreen::kColumns, platform::TextScreen::kRows);
    LocalClearScreen();
  }

 private:
  void Show() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastShown_ < kRefreshInterval) return;
    lastShown_ = now;
    platform::Console().Refresh();
  }

  static constexpr std::chrono::milliseconds kRefreshInterval{40};
  ProgressBarCells shown_{-1, -1};
  std::chrono::steady_clock::time_point lastShown_{};
};

}  // namespace

ProgressBarCells ProgressBarFor(std::uint64_t position, std::uint64_t count) {
  if (count == 0) return {kBarWidth, 100};
  if (position > count) position = count;
  return {static_cast<int>(position * kBarWidth / count), static_cast<int>(position * 100 / count)};
}

std::unique_ptr<ProgressOutput> MakePlainProgressOutput(std::FILE* out) {
  return std::make_unique<PlainProgressOutput>(out);
}

std::unique_ptr<ProgressOutput> MakeLocalScreenProgressOutput() {
  return std::make_unique<LocalScreenProgressOutput>();
}

std::unique_ptr<ProgressOutput> MakeProgressOutput() {
  if (platform::Console().Headless()) return MakePlainProgressOutput(stdout);
  return MakeLocalScreenProgressOutput();
}
