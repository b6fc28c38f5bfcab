#include "door/maintenance/progress_output.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <vector>

#include "common/cp437.h"
#include "common/cp437_unicode.h"
#include "common/text.h"
#include "common/version.h"
#include "door/bank/pause.h"
#include "door/runtime/ansi_interpreter.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/local_screen.h"
#include "platform/local_console.h"
#include "platform/program_end.h"

namespace {

constexpr int kBarWidth = 72;
constexpr int kFirstLogRow = 3;
constexpr int kLastLogRow = 23;

class PlainProgressOutput final : public ProgressOutput {
 public:
  // A night of many accounts says a few megabytes: large buffers make that a
  // few hundred writes, not a few thousand.  Set before anything is written.
  explicit PlainProgressOutput(std::FILE* out) : out_(out), buffer_(kBufferBytes) {
    std::setvbuf(out_, buffer_.data(), _IOFBF, buffer_.size());
  }
  ~PlainProgressOutput() override {
    std::fflush(out_);
    std::setvbuf(out_, nullptr, _IOFBF, BUFSIZ);
  }
  void Begin() override { Line(ProductTitle() + " Maintenance"); }
  // Colour codes left out and CP437 shown as UTF-8 in one pass, a byte at a
  // step into a buffer that is large enough for the longest outcome.  The
  // pointers stay in registers: the glyphs are copied by a loop of their own,
  // not by a call that would make the compiler keep them in memory.
  void Line(std::string_view text) override {
    // Grown, never cut back: the buffer is not filled again for every line.
    if (line_.size() < text.size() * kMostUtf8Bytes + 1) line_.resize(text.size() * kMostUtf8Bytes + 1);
    const Glyphs& glyphs = GlyphTable();
    const char* from = text.data();
    const char* const end = from + text.size();
    char* to = line_.data();
    while (from < end) {
      const auto c = static_cast<unsigned char>(*from++);
      if (kPlain[c]) {
        *to++ = static_cast<char>(c);
      } else if (c == '`') {
        if (from < end) ++from;  // the code's colour letter
      } else {
        // Control bytes too, as their glyphs: a name from a file never drives the terminal.
        const Glyph& g = glyphs[c];
        for (std::size_t k = 0; k < g.length; ++k) *to++ = g.bytes[k];
      }
    }
    *to++ = '\n';
    std::fwrite(line_.data(), 1, static_cast<std::size_t>(to - line_.data()), out_);
  }
  void Progress(std::uint64_t, std::uint64_t) override {}
  void End() override { std::fflush(out_); }
  // Before a fatal error on standard error, so that a log of both keeps the order.
  void Flush() override { std::fflush(out_); }

 private:
  // The UTF-8 of a CP437 character is at most this long.
  static constexpr std::size_t kMostUtf8Bytes = 3;
  // The bytes that go out as they are: printable ASCII but the colour code's
  // '`'.  One look-up a byte instead of three comparisons.
  static constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> t{};
    for (std::size_t c = 0x20; c < 0x7F; ++c) t[c] = c != '`';
    return t;
  }();
  // The UTF-8 of each CP437 character, converted once.
  struct Glyph {
    std::array<char, kMostUtf8Bytes> bytes{};
    std::size_t length = 0;
  };
  using Glyphs = std::array<Glyph, 256>;
  static const Glyphs& GlyphTable() {
    static const Glyphs table = [] {
      Glyphs t;
      for (std::size_t k = 0; k < t.size(); ++k) {
        const std::string utf8 = Cp437ToUtf8(std::string(1, static_cast<char>(k)));
        t[k].length = std::min(utf8.size(), kMostUtf8Bytes);
        std::copy_n(utf8.begin(), t[k].length, t[k].bytes.begin());
      }
      return t;
    }();
    return table;
  }

  static constexpr std::size_t kBufferBytes = std::size_t{1} << 16;
  std::FILE* out_;
  std::vector<char> buffer_;
  std::vector<char> line_;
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

// The log rows hold the last lines of a night of many accounts: lines wait
// here and only the ones still to be seen go into the screen model, a few
// times a second, so the SysOp's terminal costs a few screens a second rather
// than a scroll of the screen per line.
class LocalScreenProgressOutput final : public ProgressOutput {
 public:
  LocalScreenProgressOutput() {
    active = this;
    static bool installed = false;
    if (!installed) {
      installed = true;
      // A run-time error ends the program from anywhere: what waits is shown first.
      platform::InstallExitProcedure([] {
        if (active != nullptr) active->Flush();
      });
    }
  }
  ~LocalScreenProgressOutput() override {
    Flush();
    active = nullptr;
  }

  void Begin() override {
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

  void Line(std::string_view text) override {
    // Rows the line takes from the first column: it wraps at the right edge
    // (a full row moves the cursor on), and the line end takes one more.
    const std::size_t rows = StripColourCodes(text).size() / platform::TextScreen::kColumns + 1;
    pending_.push_back(Waiting{std::string(text), rows});
    pendingRows_ += rows;
    // Once the lines after the first fill the log rows above the cursor's,
    // the first would scroll out of sight anyway.
    while (pendingRows_ - pending_.front().rows >= kShownRows) {
      pendingRows_ -= pending_.front().rows;
      pending_.pop_front();
      covered_ = true;
    }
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
    Flush();
    Pause(3);
    Screen().SetWindow(1, 1, platform::TextScreen::kColumns, platform::TextScreen::kRows);
    LocalClearScreen();
  }

  void Flush() override {
    if (covered_) {
      // The waiting lines fill the log rows: what was there goes.
      LocalTextColour(7);
      Screen().ClearWindow();
      covered_ = false;
    }
    for (const Waiting& w : pending_) {
      LocalPutText(ExpandColourCodes(w.text));
      LocalPutText("\r\n");
    }
    pending_.clear();
    pendingRows_ = 0;
    lastShown_ = std::chrono::steady_clock::now();
    platform::Console().Refresh();
  }

 private:
  struct Waiting {
    std::string text;
    std::size_t rows = 1;
  };

  void Show() {
    if (std::chrono::steady_clock::now() - lastShown_ >= kRefreshInterval) Flush();
  }

  static constexpr std::chrono::milliseconds kRefreshInterval{40};
  // The log rows above the one the cursor waits on.
  static constexpr std::size_t kShownRows = kLastLogRow - kFirstLogRow;
  static inline LocalScreenProgressOutput* active = nullptr;
  std::deque<Waiting> pending_;
  std::size_t pendingRows_ = 0;
  bool covered_ = false;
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
