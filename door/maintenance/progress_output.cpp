#include "door/maintenance/progress_output.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "common/cp437.h"
#include "common/text.h"
#include "door/runtime/door_session.h"
#include "door/runtime/local_screen.h"

namespace {

constexpr int kBarWidth = 72;
constexpr int kFirstLogRow = 3;
constexpr int kLastLogRow = 23;
constexpr int kScreenColumns = 80;

// Unicode of the upper half of code page 437.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Control characters (a name may hold any byte) never reach the reader's terminal.
std::string PlainUtf8(std::string_view cp437Text) {
  std::string out;
  out.reserve(cp437Text.size() + 8);
  for (const char ch : cp437Text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      out += '?';
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      const unsigned u = kCp437High[c - 0x80];
      if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
      }
    }
  }
  return out;
}

class PlainProgressOutput final : public ProgressOutput {
 public:
  explicit PlainProgressOutput(std::FILE* out) : out_(out) {}
  void Begin() override { Emit("Vaulteron v2.00a Maintenance"); }
  void Line(std::string_view text) override { Emit(PlainUtf8(WithoutColourCodes(text))); }
  void Progress(std::uint64_t, std::uint64_t) override {}
  void End(int) override { std::fflush(out_); }

 private:
  // Each line is flushed, so a run that is stopped still shows how far it came.
  void Emit(const std::string& line) {
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
  }
  std::FILE* out_;
};

void GotoXY(int column, int row) {
  LocalWrite("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

int CodeColour(char code) {
  switch (code) {
    case 'B': case 'b': return gSession.colourB;
    case 'N': case 'n': return gSession.colourN;
    case 'P': case 'p': return gSession.colourP;
    case 'H': case 'h': return gSession.colourH;
    default: return -1;
  }
}

class LocalScreenProgressOutput final : public ProgressOutput {
 public:
  void Begin() override {
    LocalTextColour(7);
    LocalClearScreen();
    GotoXY(1, 1);
    LocalTextColour(15);
    LocalWrite(" Vaulteron v2.00a Maintenance");
    const std::string rule = RepeatChar(79, cp437::kHLine);
    LocalTextColour(1);
    GotoXY(1, 2);
    LocalWrite(rule);
    GotoXY(1, 24);
    LocalWrite(rule);
    GotoXY(1, 25);
    LocalTextColour(9);
    LocalWrite(" " + RepeatChar(kBarWidth, cp437::kLightShade));
    LocalTextColour(15);
    LocalWrite("   0% ");
    ClearLog();
  }

  void Line(std::string_view text) override {
    const std::size_t width = WithoutColourCodes(text).size();
    const int rows = width == 0 ? 1 : static_cast<int>((width + kScreenColumns - 1) / kScreenColumns);
    if (row_ + rows - 1 > kLastLogRow) ClearLog();
    GotoXY(1, row_);
    LocalTextColour(7);
    // Colour codes select the configured colours for the text that follows.
    std::string run;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '`' && i + 1 < text.size()) {
        LocalWrite(run);
        run.clear();
        const int colour = CodeColour(text[++i]);
        if (colour >= 0) LocalTextColour(colour);
        continue;
      }
      run += text[i];
    }
    LocalWrite(run);
    LocalWrite("\x1b[K");
    row_ += rows;
  }

  void Progress(std::uint64_t position, std::uint64_t count) override {
    const ProgressBarCells cells = ProgressBarFor(position, count);
    GotoXY(1, 25);
    LocalTextColour(14);
    LocalWrite(" " + RepeatChar(static_cast<std::size_t>(cells.full), cp437::kFullBlock));
    LocalTextColour(9);
    LocalWrite(RepeatChar(static_cast<std::size_t>(kBarWidth - cells.full), cp437::kLightShade));
    LocalTextColour(15);
    LocalWrite(" " + PadLeft(std::to_string(cells.percent), 3) + "% ");
    GotoXY(1, row_ > kLastLogRow ? kLastLogRow : row_);
  }

  void End(int pauseMs) override {
    if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    LocalTextColour(7);
    LocalClearScreen();
  }

 private:
  // The log area, rows 3..23, starts again from the top when it is full.
  void ClearLog() {
    LocalTextColour(7);
    for (int row = kFirstLogRow; row <= kLastLogRow; ++row) {
      GotoXY(1, row);
      LocalWrite("\x1b[K");
    }
    row_ = kFirstLogRow;
  }
  int row_ = kFirstLogRow;
};

}  // namespace

std::string WithoutColourCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') {
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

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
  if (isatty(STDOUT_FILENO) == 1) return MakeLocalScreenProgressOutput();
  return MakePlainProgressOutput(stdout);
}
