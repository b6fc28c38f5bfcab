#include "door/runtime/sysop_chat.h"

#include <string>

#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/key_input.h"
#include "door/runtime/screen_region.h"
#include "door/runtime/session_time.h"
#include "door/runtime/typing_place.h"
#include "platform/local_console.h"

namespace {

constexpr int kFirstRow = 14;
constexpr int kLastRow = 22;
constexpr std::size_t kLineLength = 79;

void ClearChatArea() {
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    DoorGotoXY(1, row);
    DoorClrEol();
  }
  DoorGotoXY(1, kFirstRow);
}

int CursorRow() { return platform::Console().Screen().WhereY(); }

// The chat's one line, typed from both sides.
class ChatLine {
 public:
  void Type(char c) {
    if (gSession.lastKeyRemote && gSession.ansi) DoorWrite("\x1b[1;34m");
    DoorWrite(std::string(1, c));
    text_ += c;
    if (text_.size() >= kLineLength) Wrap();
  }

  // Stops at the start of the current line: rows already finished are no longer in text_.
  void Backspace() {
    if (text_.empty()) return;
    DoorWrite("\b \b");
    text_.pop_back();
  }

  void Enter() {
    if (CursorRow() < kLastRow) DoorWrite("\r\n");
    else ClearChatArea();
    StartNewLine();
  }

 private:
  // The last word moves to the next row; a line without a blank breaks as it is.
  void Wrap() {
    // The blank found here is what ends the loop. With 79 characters ending in " wor", r, o and w
    // are erased in turn and put in front of carry_, giving "wor"; if the 79th is itself a blank,
    // nothing is carried.
    if (text_.find(' ') != std::string::npos) {
      while (text_.back() != ' ') {
        DoorWrite("\b \b");
        carry_.insert(carry_.begin(), text_.back());
        text_.pop_back();
      }
    }
    if (CursorRow() < kLastRow) DoorWrite("\n\r");
    else ClearChatArea();
    StartNewLine();
  }

  void StartNewLine() {
    text_ = std::move(carry_);
    // A moved-from string has no specified content, so it is emptied before the next wrap adds to
    // it.
    carry_.clear();
    if (!text_.empty()) DoorWrite(text_);
  }

  std::string text_;
  std::string carry_;
};

}  // namespace

void SysopChat() {
  if (gSession.chatActive) return;
  gSession.chatActive = true;
  const TypingPlace typingPlace;

  SaveChatRegion(1, kFirstRow, 80, kLastRow - kFirstRow + 1);
  DoorWrite("\x1b[0m");
  ClearChatArea();
  if (gSession.ansi) DoorWrite("\x1b[0m\x1b[1;37m");
  DoorWriteLn(gSession.chatStartText);
  DoorWriteLn("");
  if (gSession.ansi) DoorWrite("\x1b[1;34m");  // chat text is light blue

  ChatLine line;
  for (;;) {
    const char key = DoorReadKey();
    if (key == key::kEscape) {
      if (gSession.lastKeyLocal) break;
    } else if (key::Erases(key)) {
      line.Backspace();
    } else if (key == key::kEnter) {
      line.Enter();
    } else if (key >= 32 && key <= 126) {
      line.Type(key);
    }
  }

  if (gSession.ansi) DoorWrite("\x1b[1;37m");
  ClearChatArea();
  DoorWriteLn(gSession.chatEndText);
  DelayMs(1000);
  DoorGotoXY(1, kFirstRow);
  DoorClrEol();
  RedrawChatRegion(1, kFirstRow, 80, kLastRow - kFirstRow + 1);
  typingPlace.GoBack();
  gSession.chatActive = false;
}
