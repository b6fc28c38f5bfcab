#include "harness/term_screen.h"

#include <vterm.h>

#include <array>
#include <stdexcept>

#include "harness/cp437_text.h"
#include "platform/cp437_glyphs.h"

namespace harness {

namespace {

// ANSI colour numbers to PC colour numbers (red and blue swap places, and so on).
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int PcColour(const VTermColor& c, bool bright) {
  if (!VTERM_COLOR_IS_INDEXED(&c)) return -1;
  const int idx = c.indexed.idx;
  if (idx >= 16) return -1;
  return kAnsiToPc[static_cast<std::size_t>(idx & 7)] + ((idx >= 8 || bright) ? 8 : 0);
}

VTermKey ToVTermKey(Key key) {
  switch (key) {
    case Key::kEnter:
      return VTERM_KEY_ENTER;
    case Key::kTab:
      return VTERM_KEY_TAB;
    case Key::kBackspace:
      return VTERM_KEY_BACKSPACE;
    case Key::kEscape:
      return VTERM_KEY_ESCAPE;
    case Key::kUp:
      return VTERM_KEY_UP;
    case Key::kDown:
      return VTERM_KEY_DOWN;
    case Key::kLeft:
      return VTERM_KEY_LEFT;
    case Key::kRight:
      return VTERM_KEY_RIGHT;
    case Key::kInsert:
      return VTERM_KEY_INS;
    case Key::kDelete:
      return VTERM_KEY_DEL;
    case Key::kHome:
      return VTERM_KEY_HOME;
    case Key::kEnd:
      return VTERM_KEY_END;
    case Key::kPageUp:
      return VTERM_KEY_PAGEUP;
    case Key::kPageDown:
      return VTERM_KEY_PAGEDOWN;
    default:
      break;
  }
  const int n = static_cast<int>(key) - static_cast<int>(Key::kF1) + 1;
  return static_cast<VTermKey>(VTERM_KEY_FUNCTION(n));
}

}  // namespace

TermScreen::TermScreen(ScreenInput input, int rows, int cols) : input_(input), rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  if (vt_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks cb{};
    cb.bell = &TermScreen::OnBell;
    return cb;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // No alternate screen: ncurses switches to it on xterm and back at its end,
  // which would hide the program's last picture from a test that looks after the exit.
  vterm_screen_enable_altscreen(screen_, 0);
  vterm_screen_reset(screen_, 1);
}

TermScreen::TermScreen(const ScreenModel& model) : TermScreen(model.input, model.rows, model.cols) {
  Feed(model.shownBefore);
}

TermScreen::~TermScreen() { vterm_free(vt_); }

void TermScreen::Resize(int rows, int cols) {
  vterm_set_size(vt_, rows, cols);
  rows_ = rows;
  cols_ = cols;
}

int TermScreen::OnBell(void* user) {
  ++static_cast<TermScreen*>(user)->bells_;
  return 1;
}

namespace {

// How many bytes at the end of `text` begin a UTF-8 character that is not complete.
std::size_t IncompleteUtf8Tail(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto c = static_cast<unsigned char>(text[text.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

void TermScreen::FeedTerminal(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
}

void TermScreen::Feed(std::string_view bytes) {
  received_.append(bytes);
  if (input_ == ScreenInput::kUtf8Xterm) {
    FeedTerminal(bytes);
  } else {
    FeedCaller(bytes);
  }
}

void TermScreen::FeedText(const std::string& text) {
  FeedTerminal(input_ == ScreenInput::kCp437AnsiBbs ? Cp437ToUtf8(text) : text);
}

// The conventions of a caller's terminal that libvterm lacks are applied here,
// on the bytes as they came, before the text is converted (CP437) and fed to
// libvterm: for an ANSI-BBS terminal the form feed, the home on ESC[2J and
// ANSI music; for both kinds ESC[s and ESC[u.
void TermScreen::FeedCaller(std::string_view bytes) {
  const bool bbs = input_ != ScreenInput::kUtf8Vt100;
  std::string data = pending_;
  data.append(bytes);
  pending_.clear();
  std::string out;
  std::size_t i = 0;
  while (i < data.size()) {
    const char c = data[i];
    if (inTune_) {
      if (c == '\x0e') {
        tunes_.push_back(tune_);
        tune_.clear();
        inTune_ = false;
      } else {
        tune_ += c;
      }
      ++i;
      continue;
    }
    if (c == '\x0c' && bbs) {  // a form feed clears the screen of a BBS terminal
      out += "\x1b[2J\x1b[H";
      ++i;
      continue;
    }
    if (c != '\x1b') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= data.size()) {
      pending_ = data.substr(i);
      break;
    }
    if (data[i + 1] != '[') {
      out += c;
      ++i;
      continue;
    }
    // ESC [ parameters final
    std::size_t j = i + 2;
    while (j < data.size() && static_cast<unsigned char>(data[j]) >= 0x20 &&
           static_cast<unsigned char>(data[j]) <= 0x3F) {
      ++j;
    }
    if (j >= data.size()) {
      if (data.size() - i > 64) {  // not a sequence any terminal would wait for
        out.append(data, i, std::string::npos);
      } else {
        pending_ = data.substr(i);
      }
      break;
    }
    const std::string params = data.substr(i + 2, j - i - 2);
    const char final = data[j];
    if (final == 'M' && params.empty() && bbs) {
      inTune_ = true;
    } else if (final == 's' && params.empty()) {
      // ANSI.SYS save and restore of the cursor (libvterm reads CSI s as setting margins).
      FeedText(out);
      out.clear();
      savedRow_ = CursorRow();
      savedCol_ = CursorCol();
    } else if (final == 'u' && params.empty()) {
      out += "\x1b[" + std::to_string(savedRow_) + ";" + std::to_string(savedCol_) + "H";
    } else {
      out.append(data, i, j - i + 1);
      if (final == 'J' && params == "2" && bbs) out += "\x1b[H";
    }
    i = j + 1;
  }
  // A UTF-8 character cut between two reads waits for its rest: the emulator
  // would take the two halves for two broken characters.
  if (input_ != ScreenInput::kCp437AnsiBbs && pending_.empty()) {
    const std::size_t cut = IncompleteUtf8Tail(out);
    pending_ = out.substr(out.size() - cut);
    out.resize(out.size() - cut);
  }
  FeedText(out);
}

Cell TermScreen::CellAt(int col, int row) const {
  Cell cell;
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return cell;
  VTermScreenCell vc{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &vc);
  cell.codePoint = vc.chars[0];
  for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && vc.chars[k] != 0; ++k)
    platform::AppendUtf8(cell.text, vc.chars[k]);
  cell.bold = vc.attrs.bold != 0;
  cell.blink = vc.attrs.blink != 0;
  cell.reverse = vc.attrs.reverse != 0;
  cell.underline = vc.attrs.underline != 0;
  cell.foreground = VTERM_COLOR_IS_DEFAULT_FG(&vc.fg) ? (cell.bold ? 15 : 7) : PcColour(vc.fg, cell.bold);
  cell.background = VTERM_COLOR_IS_DEFAULT_BG(&vc.bg) ? 0 : PcColour(vc.bg, false);
  return cell;
}

std::string TermScreen::RowSpan(int row, int firstCol, int lastCol) const {
  std::string out;
  for (int col = firstCol; col <= lastCol; ++col) {
    const Cell cell = CellAt(col, row);
    out += cell.text.empty() ? std::string(" ") : cell.text;
  }
  return out;
}

std::string TermScreen::Row(int row) const { return TrimRight(RowSpan(row, 1, cols_)); }

std::string TermScreen::Text() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    if (row > 1) out += '\n';
    out += Row(row);
  }
  return out;
}

bool TermScreen::Contains(std::string_view utf8) const {
  for (int row = 1; row <= rows_; ++row) {
    if (Row(row).find(utf8) != std::string::npos) return true;
  }
  return false;
}

int TermScreen::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int TermScreen::CursorCol() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

std::string TermScreen::Dump() const {
  std::string out = "    +" + std::string(static_cast<std::size_t>(cols_), '-') + "+\n";
  for (int row = 1; row <= rows_; ++row) {
    std::string label = std::to_string(row);
    out += std::string(label.size() < 3 ? 3 - label.size() : 0, ' ') + label + " ";
    out += '|';
    out += RowSpan(row, 1, cols_);
    out += "|\n";
  }
  out += "    +" + std::string(static_cast<std::size_t>(cols_), '-') + "+\n";
  out += "    cursor at column " + std::to_string(CursorCol()) + ", row " + std::to_string(CursorRow()) + "\n";
  return out;
}

std::string TermScreen::KeyBytes(Key key, unsigned modifiers) {
  vterm_keyboard_key(vt_, ToVTermKey(key), static_cast<VTermModifier>(modifiers));
  std::string out;
  char buffer[64];
  std::size_t n;
  while ((n = vterm_output_read(vt_, buffer, sizeof buffer)) > 0) out.append(buffer, n);
  return out;
}

std::string DifferentCells(const TermScreen& a, const TermScreen& b, int rows, int cols, int limit) {
  std::string out;
  int count = 0;
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= cols; ++col) {
      const Cell x = a.CellAt(col, row), y = b.CellAt(col, row);
      const auto shown = [](const Cell& c) { return c.text.empty() ? std::string(" ") : c.text; };
      if (shown(x) == shown(y) && x.foreground == y.foreground && x.background == y.background &&
          x.bold == y.bold && x.blink == y.blink && x.reverse == y.reverse)
        continue;
      if (++count > limit) continue;
      const auto describe = [&](const Cell& c) {
        return "\"" + shown(c) + "\" " + std::to_string(c.foreground) + " on " + std::to_string(c.background) +
               (c.bold ? " bold" : "") + (c.blink ? " blink" : "") + (c.reverse ? " reverse" : "");
      };
      out += "column " + std::to_string(col) + ", row " + std::to_string(row) + ": " + describe(x) + " / " +
             describe(y) + "\n";
    }
  }
  if (count > limit) out += "... " + std::to_string(count - limit) + " more\n";
  return out;
}

}  // namespace harness
