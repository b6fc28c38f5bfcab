#include "platform/terminal_display.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>
#include <string_view>
#include <langinfo.h>

#include <ncursesw/curses.h>

#include "platform/cp437_glyphs.h"
#include "platform/local_console.h"

namespace platform {
namespace {

// How often a key wait looks for a resized window without being told.
constexpr int kResizeLookMs = 1000;

// PC colour numbers (blue is 1, red 4) to the terminal's (red 1, blue 4).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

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
    // Terminals and multiplexers that ignore the keypad mode send the other
    // form of the arrows and function keys than terminfo describes.
    for (const TerminalKeySequence& k : TerminalKeySequences()) define_key(std::string(k.bytes).c_str(), k.cursesKey);
    // Without this wget_wch would wait for a key, and the loop in Pump could not end with ERR once
    // the input is used up.
    nodelay(stdscr, TRUE);
    // After ESC, curses waits 25 ms for the rest of a key sequence before it reports a plain Esc.
    set_escdelay(25);
    if (has_colors()) {
      start_color();
      // 16 foregrounds on 8 backgrounds take 128 pairs, and pair 0 is reserved by curses, hence
      // 129.
      sixteen_ = COLORS >= 16 && COLOR_PAIRS >= 129;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < (sixteen_ ? 16 : 8); ++fg) {
          // The bright half keeps the same mapping plus 8: PC colour 12 is entry 4, red (1), so it
          // becomes 9.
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
    if (!Fits()) {
      SayTooSmall();
      return;
    }
    if (tooSmallSaid_) {
      tooSmallSaid_ = false;
      erase();
      drawnOnce_ = false;
    }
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
      // A resized window interrupts the wait (SIGWINCH): it is redrawn, and
      // the wait goes on.  The wait also looks once a second, since the
      // signal does not end it everywhere (qemu-user restarts the call) and
      // may come just before it begins.
      if (poll(&p, 1, kResizeLookMs) < 0 && errno != EINTR) break;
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
    // Set first, so that the destructor's call after an explicit Shutdown does nothing.
    ended_ = true;
    endwin();
    delscreen(terminal_);
    terminal_ = nullptr;
    std::fflush(stdout);
    std::string text;
    int lastRow = 0;
    // Blank rows below the last text are dropped, but those between texts stay: text on rows 1 and
    // 3 prints three lines, the second empty.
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

  void Suspend() override {
    if (ended_ || suspended_) return;
    suspended_ = true;
    endwin();
    std::fflush(stdout);
    // Only after endwin() does the terminal show ordinary output again, so the collected error
    // text is written out here and not earlier.
    ReleaseStandardError();
  }

  void Resume() override {
    if (ended_ || !suspended_) return;
    suspended_ = false;
    CaptureStandardError();
    reset_prog_mode();
    // Whatever ran meanwhile may have written anywhere, so curses must repaint from scratch, and
    // clearing drawnOnce_ makes Refresh send every cell again.
    clearok(stdscr, TRUE);
    drawnOnce_ = false;
    Refresh();
  }

  // The terminal's bell stands for any tone.
  void Sound(int, int) override {
    if (!ended_ && !suspended_) beep();
  }

 private:
  // Foreground 14 on background 1 is pair 1 * 16 + 14 + 1 = 31 with sixteen colours, and 1 * 8 + 6
  // + 1 = 15 with eight. Start and Draw must both number pairs through this.
  int Pair(int fg, int bg) const { return bg * (sixteen_ ? 16 : 8) + (sixteen_ ? fg : fg & 7) + 1; }

  bool Fits() const {
    int rows = 0, columns = 0;
    getmaxyx(stdscr, rows, columns);
    return rows >= TextScreen::kRows && columns >= TextScreen::kColumns;
  }

  // A window smaller than the screen would lose its bottom rows (the status
  // bar, the questions asked there, the keys of a form) without a word: it
  // says what it needs instead, until it is made large enough.  The program
  // goes on meanwhile; keys still work.
  void SayTooSmall() {
    if (tooSmallSaid_) return;
    tooSmallSaid_ = true;
    int rows = 0, columns = 0;
    getmaxyx(stdscr, rows, columns);
    erase();
    attrset(A_NORMAL);
    const std::string lines[] = {
        "The local screen needs " + std::to_string(TextScreen::kColumns) + " x " + std::to_string(TextScreen::kRows) +
            " characters;",
        "this window has " + std::to_string(columns) + " x " + std::to_string(rows) + ".",
        "Please make it larger.",
    };
    for (int i = 0; i < 3; ++i) mvaddnstr(i, 0, lines[i].c_str(), columns);
    curs_set(0);
    refresh();
  }

  void Draw(int column, int row, Cell cell) {
    // Attribute 0x9E splits into foreground 14, background 1 and, from the top bit, blinking.
    const int fg = cell.attr & 0x0F, bg = (cell.attr >> 4) & 0x07;
    attr_t attrs = A_NORMAL;
    // With eight colours Pair drops the brightness bit, so bold stands in for it.
    if (!sixteen_ && fg >= 8) attrs |= A_BOLD;
    if ((cell.attr & 0x80) != 0) attrs |= A_BLINK;
    wchar_t text[2] = {static_cast<wchar_t>(Cp437Glyph(cell.ch)), L'\0'};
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
          tooSmallSaid_ = false;  // said again with the new size, or the screen drawn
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
      } else if (const int b = Cp437ByteOf(static_cast<char32_t>(wch)); b >= 128) {
        pending_.push_back(b);  // a character of the upper half typed as Unicode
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
    // An error stream already redirected to a file or pipe does not disturb the screen and is left
    // alone.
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
    // Set last: ReleaseStandardError takes a non-null capture_ as proof that savedError_ is valid
    // and must be put back.
    capture_ = file;
  }

  void ReleaseStandardError() {
    if (capture_ == nullptr) return;
    std::fflush(stderr);
    dup2(savedError_, STDERR_FILENO);
    close(savedError_);
    // Descriptor 2 shared this file's offset, which now stands after the last message.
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
  bool suspended_ = false;
  bool keyboardGone_ = false;
  bool drawnOnce_ = false;
  bool tooSmallSaid_ = false;
  Cell drawn_[TextScreen::kRows][TextScreen::kColumns]{};
  std::deque<int> pending_;
};

// Wide characters need a UTF-8 locale; the SysOp's is used when it is one.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

int ScanCodeForCursesKey(int key) {
  // Relies on consecutive scan codes, so F3 gives kF1 + 2. F11 and above fall through to 0, and
  // Pump drops them.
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

std::span<const TerminalKeySequence> TerminalKeySequences() {
  // Static, because the returned span refers to this array after the call.
  static const TerminalKeySequence kSequences[] = {
      {"\x1b[A", KEY_UP},       {"\x1bOA", KEY_UP},       {"\x1b[B", KEY_DOWN},    {"\x1bOB", KEY_DOWN},
      {"\x1b[C", KEY_RIGHT},    {"\x1bOC", KEY_RIGHT},    {"\x1b[D", KEY_LEFT},    {"\x1bOD", KEY_LEFT},
      {"\x1b[H", KEY_HOME},     {"\x1bOH", KEY_HOME},     {"\x1b[1~", KEY_HOME},   {"\x1b[7~", KEY_HOME},
      {"\x1b[F", KEY_END},      {"\x1bOF", KEY_END},      {"\x1b[4~", KEY_END},    {"\x1b[8~", KEY_END},
      {"\x1b[2~", KEY_IC},      {"\x1b[3~", KEY_DC},      {"\x1b[5~", KEY_PPAGE},  {"\x1b[6~", KEY_NPAGE},
      {"\x1bOP", KEY_F(1)},     {"\x1b[11~", KEY_F(1)},   {"\x1b[[A", KEY_F(1)},   {"\x1bOQ", KEY_F(2)},
      {"\x1b[12~", KEY_F(2)},   {"\x1b[[B", KEY_F(2)},    {"\x1bOR", KEY_F(3)},    {"\x1b[13~", KEY_F(3)},
      {"\x1b[[C", KEY_F(3)},    {"\x1bOS", KEY_F(4)},     {"\x1b[14~", KEY_F(4)},  {"\x1b[[D", KEY_F(4)},
      {"\x1b[15~", KEY_F(5)},   {"\x1b[[E", KEY_F(5)},    {"\x1b[17~", KEY_F(6)},  {"\x1b[18~", KEY_F(7)},
      {"\x1b[19~", KEY_F(8)},   {"\x1b[20~", KEY_F(9)},   {"\x1b[21~", KEY_F(10)},
  };
  return kSequences;
}

std::unique_ptr<LocalConsole> MakeTerminalConsole() {
  if (isatty(STDOUT_FILENO) != 1 || isatty(STDIN_FILENO) != 1) return nullptr;
  // Must come before Start, as ncurses takes its character encoding from the locale in force when
  // it is initialised.
  UseUtf8Locale();
  auto console = std::make_unique<TerminalConsole>();
  if (!console->Start()) return nullptr;
  return console;
}

}  // namespace platform
