#include "platform/terminal_display.h"

#include <poll.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>
#include <string_view>
#include <langinfo.h>

#include <ncursesw/curses.h>

#include "platform/local_console.h"

namespace platform {
namespace {

// The PC screen's glyph of every CP437 byte, the control range included.
constexpr char32_t kGlyphs[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,};

// PC colour numbers (blue is 1, red 4) to the terminal's (red 1, blue 4).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

int ByteForGlyph(wint_t glyph) {
  for (int b = 128; b < 256; ++b)
    if (kGlyphs[b] == static_cast<char32_t>(glyph)) return b;
  return -1;
}

class TerminalConsole final : public LocalConsole {
 public:
  bool Start() {
    terminal_ = newterm(nullptr, stdout, stdin);
    if (terminal_ == nullptr) return false;
    CaptureStandardError();
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    if (has_colors()) {
      start_color();
      sixteen_ = COLORS >= 16 && COLOR_PAIRS >= 129;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < (sixteen_ ? 16 : 8); ++fg) {
          const short colour = static_cast<short>(kCursesColour[fg & 7] + (fg >= 8 ? 8 : 0));
          init_pair(static_cast<short>(Pair(fg, bg)), colour, kCursesColour[bg]);
        }
    }
    Refresh();
    return true;
  }
  ~TerminalConsole() override { Shutdown(); }

  bool Headless() const override { return false; }

  void Refresh() override {
    if (ended_) return;
    const bool all = !drawnOnce_;
    for (int row = 1; row <= TextScreen::kRows; ++row)
      for (int column = 1; column <= TextScreen::kColumns; ++column) {
        const Cell cell = screen_.At(column, row);
        Cell& drawn = drawn_[row - 1][column - 1];
        if (!all && drawn == cell) continue;
        drawn = cell;
        Draw(column, row, cell);
      }
    drawnOnce_ = true;
    curs_set(!screen_.CursorVisible() ? 0 : screen_.CursorLarge() ? 2 : 1);
    move(screen_.CursorRow() - 1, screen_.CursorColumn() - 1);
    refresh();
  }

  bool KeyWaiting() override {
    Pump();
    return !pending_.empty();
  }

  int ReadKey() override {
    while (pending_.empty() && !ended_ && !keyboardGone_) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      if (poll(&p, 1, -1) < 0) break;
      Pump();
    }
    if (pending_.empty()) return 0;
    const int key = pending_.front();
    pending_.pop_front();
    return key;
  }

  int WaitDescriptor() const override { return ended_ || keyboardGone_ ? -1 : STDIN_FILENO; }

  // The terminal goes back to the shell with the door's last screen and the
  // error reports written meanwhile below it, as they would stay on a PC.
  void Shutdown() override {
    if (ended_) return;
    ended_ = true;
    endwin();
    delscreen(terminal_);
    terminal_ = nullptr;
    std::fflush(stdout);
    std::string text;
    int lastRow = 0;
    for (int row = 1; row <= TextScreen::kRows; ++row)
      if (screen_.RowText(row).find_last_not_of(' ') != std::string_view::npos) lastRow = row;
    for (int row = 1; row <= lastRow; ++row) {
      const std::string_view cells = screen_.RowText(row);
      const std::size_t end = cells.find_last_not_of(' ');
      for (std::size_t i = 0; end != std::string_view::npos && i <= end; ++i)
        text += Cp437ToUtf8(static_cast<std::uint8_t>(cells[i]));
      text += "\n";  // the terminal is cooked again
    }
    WriteAll(STDOUT_FILENO, text);
    ReleaseStandardError();
  }

 private:
  int Pair(int fg, int bg) const { return bg * (sixteen_ ? 16 : 8) + (sixteen_ ? fg : fg & 7) + 1; }

  void Draw(int column, int row, Cell cell) {
    const int fg = cell.attr & 0x0F, bg = (cell.attr >> 4) & 0x07;
    attr_t attrs = A_NORMAL;
    if (!sixteen_ && fg >= 8) attrs |= A_BOLD;
    if ((cell.attr & 0x80) != 0) attrs |= A_BLINK;
    wchar_t text[2] = {static_cast<wchar_t>(kGlyphs[cell.ch]), L'\0'};
    cchar_t c{};
    setcchar(&c, text, attrs, has_colors() ? static_cast<short>(Pair(fg, bg)) : 0, nullptr);
    mvadd_wch(row - 1, column - 1, &c);
  }

  // Moves every key the terminal has into the queue as PC key codes.
  void Pump() {
    if (ended_ || keyboardGone_) return;
    // A terminal that went away would keep every wait awake: stop listening.
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & POLLIN) == 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      keyboardGone_ = true;
      return;
    }
    wint_t wch = 0;
    for (int got = wget_wch(stdscr, &wch); got != ERR; got = wget_wch(stdscr, &wch)) {
      if (got == KEY_CODE_YES) {
        if (wch == KEY_RESIZE) {
          clearok(stdscr, TRUE);
          drawnOnce_ = false;
          Refresh();
        } else if (wch == KEY_BACKSPACE) {
          pending_.push_back(8);
        } else if (wch == KEY_ENTER) {
          pending_.push_back(13);
        } else if (const int scan = ScanCodeForCursesKey(static_cast<int>(wch)); scan != 0) {
          pending_.push_back(0);
          pending_.push_back(scan);
        }
      } else if (wch == 127) {
        pending_.push_back(8);
      } else if (wch == '\n') {
        pending_.push_back(13);
      } else if (wch >= 1 && wch < 128) {
        pending_.push_back(static_cast<int>(wch));
      } else if (const int b = ByteForGlyph(wch); b > 0) {
        pending_.push_back(b);
      }
    }
  }

  static void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = write(fd, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Standard error on the same terminal would be drawn over (and lost with the
  // screen at the end): while the screen is up it goes to a file instead.
  void CaptureStandardError() {
    if (isatty(STDERR_FILENO) != 1) return;
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return;
    savedError_ = dup(STDERR_FILENO);
    if (savedError_ < 0) {
      std::fclose(file);
      return;
    }
    std::fflush(stderr);
    dup2(fileno(file), STDERR_FILENO);
    capture_ = file;
  }

  void ReleaseStandardError() {
    if (capture_ == nullptr) return;
    std::fflush(stderr);
    dup2(savedError_, STDERR_FILENO);
    close(savedError_);
    std::rewind(capture_);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, capture_)) > 0;)
      WriteAll(STDERR_FILENO, std::string_view(buffer, n));
    std::fclose(capture_);
    capture_ = nullptr;
  }

  SCREEN* terminal_ = nullptr;
  std::FILE* capture_ = nullptr;
  int savedError_ = -1;
  bool sixteen_ = false;
  bool ended_ = false;
  bool keyboardGone_ = false;
  bool drawnOnce_ = false;
  Cell drawn_[TextScreen::kRows][TextScreen::kColumns]{};
  std::deque<int> pending_;
};

// Wide characters need a UTF-8 locale; the SysOp's is used when it is one.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

char32_t Cp437Glyph(std::uint8_t byte) { return kGlyphs[byte]; }

std::string Cp437ToUtf8(std::uint8_t byte) {
  const char32_t c = kGlyphs[byte];
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

int ScanCodeForCursesKey(int key) {
  if (key >= KEY_F(1) && key <= KEY_F(10)) return scan::kF1 + (key - KEY_F(1));
  switch (key) {
    case KEY_UP: return scan::kUp;
    case KEY_DOWN: return scan::kDown;
    case KEY_LEFT: return scan::kLeft;
    case KEY_RIGHT: return scan::kRight;
    case KEY_HOME: return scan::kHome;
    case KEY_END: return scan::kEnd;
    case KEY_PPAGE: return scan::kPgUp;
    case KEY_NPAGE: return scan::kPgDn;
    case KEY_IC: return scan::kIns;
    case KEY_DC: return scan::kDel;
    default: return 0;
  }
}

std::unique_ptr<LocalConsole> MakeTerminalConsole() {
  if (isatty(STDOUT_FILENO) != 1 || isatty(STDIN_FILENO) != 1) return nullptr;
  UseUtf8Locale();
  auto console = std::make_unique<TerminalConsole>();
  if (!console->Start()) return nullptr;
  return console;
}

}  // namespace platform
