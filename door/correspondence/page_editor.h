#pragma once
// The page editor of a message: pages of five lines typed in the work area,
// with word wrap.  Each page ends as one text line of the message.  The
// editor holds the text and decides what the keys do; the screen and the
// message it writes to are behind PageEditorScreen.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class PageEditorScreen {
 public:
  virtual ~PageEditorScreen() = default;
  // At the cursor.
  virtual void Write(std::string_view text) = 0;
  // The cursor to the start of page line 0..4.
  virtual void GotoLine(int line) = 0;
  // The five lines drawn empty.
  virtual void ClearPage() = 0;
  // A finished page for the message; false when the message is full, which
  // ends the editing.
  virtual bool StorePage(const std::string& text) = 0;
};

class PageEditor {
 public:
  static constexpr int kPageLines = 5;
  // A line of more than this many characters wraps at the next typed one: the
  // line shows in 39 columns.
  static constexpr std::size_t kWrapAfter = 38;
  static constexpr std::size_t kLineWidth = 39;
  // Marks a line that Enter ended: a line break of the work area.
  static constexpr std::string_view kLineBreak = " `|";

  explicit PageEditor(PageEditorScreen& screen) : screen_(screen) {}
  // One key; false once the message is finished (Ctrl+Z, or the message full).
  bool Key(char key);

  // Lines 0..4 of the page and the overflow line 5 (the word carried over
  // when line 4 wraps, before it starts the next page).
  const std::array<std::string, kPageLines + 1>& Lines() const { return lines_; }
  int CurrentLine() const { return current_; }
  // The page as a text line of the message: "`N" and the five lines joined by blanks.
  std::string PageText() const;

 private:
  void Type(char key);
  // The next line; after line 4 the page is stored and the next one begins.
  // False when the message is full.
  bool Advance();
  bool StorePage();

  PageEditorScreen& screen_;
  std::array<std::string, kPageLines + 1> lines_{};
  int current_ = 0;
  bool finished_ = false;
};

// The part of a page that fits into `room` bytes of message text (a text line
// takes one length byte more than its characters).  A colour code cut in half
// at the end does no harm: a lone backtick at the end of a text shows nothing.
std::string FitToRoom(const std::string& page, std::size_t room);
