/*
 * Asks for a recipient and a subject, then turns typed pages into one stored message. SendMessage
 * passes each key to a PageEditor, which draws through WorkAreaPages and hands its pages to
 * StorePage, where they are added to the message that OpenNewMessage started. The message
 * therefore has to be open before the first key and is closed after the last. An empty or unknown
 * recipient or an empty subject leaves before anything is opened, and each way out runs Leave to
 * bring back the logo and the select prompt.
 */
#include "door/correspondence/send_message.h"

#include <string>

#include "common/message_base.h"
#include "common/text.h"
#include "door/bank/bank_file.h"
#include "door/bank/main_screen.h"
#include "door/bbs/bbs_caller.h"
#include "door/correspondence/page_editor.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/key_input.h"
#include "door/runtime/line_input.h"
#include "door/runtime/work_area.h"
#include "door/services/service_screen.h"

namespace {

constexpr const char* kTitle = "Vaulteron User Message";
constexpr int kBarColumn = 40;
constexpr int kFirstPageRow = 8;
const std::string kEnterAtRight = "                                `B[`PENTER`B]";

// Ends with the cursor behind the bar and the colours reset, so a caller must place the cursor
// again, and set colours if it wants them, before input starts.
void InputBar(int row, int width) {
  DoorGotoXY(kBarColumn, row);
  DoorWrite(std::string(BackgroundSequence(ColourCycle(gSession.colourB))) +
            std::string(static_cast<std::size_t>(width), ' ') + "\x1b[0m");
}

void Notice(const std::string& text) { ShowWorkNotice(kTitle, text); }

void Leave() {
  DoorWrite("\x1b[0m");
  ClearWorkArea();
  DrawLogo();
  ClearSelectLine();
  ShowSelectPrompt();
}

// The editor's pages in the work area and into the message being written.
class WorkAreaPages : public PageEditorScreen {
 public:
  void Write(std::string_view text) override { DoorWrite(text); }
  void GotoLine(int line) override { DoorGotoXY(kBarColumn, kFirstPageRow + line); }
  void ClearPage() override {
    for (int line = 0; line < PageEditor::kPageLines; ++line)
      InputBar(kFirstPageRow + line, static_cast<int>(PageEditor::kLineWidth));
    // Typing goes on in the input colours, on the bars.
    SetColours(gSession.inputForeground, gSession.inputBackground);
    GotoLine(0);
  }
  bool StorePage(const std::string& text) override {
    const auto room = static_cast<std::size_t>(MessageTextRoom());
    // A page exactly as long as the room takes the cutting path too: with room for 500, a page of
    // 499 is stored whole, while one of 500 goes through FitToRoom and returns false.
    if (text.size() < room) {
      AddMessageLine(text);
      return true;
    }
    // The message base takes no more: what fits goes, and the message is sent.
    const std::string part = FitToRoom(text, room);
    if (!part.empty()) AddMessageLine(part);
    DoorWrite("\x1b[0m");  // out of the editor's input colours
    Notice("`NThe message is full: it is sent with as much of this page as fits. `|`|" + kEnterAtRight);
    return false;
  }
};

}  // namespace

void SendMessage() {
  ShowWorkPage(kTitle, "`NMessage To     `P:");
  InputBar(9, 30);
  DoorGotoXY(kBarColumn, 11);
  DoorWrite(ExpandColourCodes("`NMessage Subject`P: `B"));
  InputBar(12, 39);

  // Drawing the subject bar left the cursor on row 12, so it has to go back up to the name bar.
  DoorGotoXY(kBarColumn, 9);
  std::string typed;
  ReadLine(typed, 30);
  // Stored as found: delivery compares the whole name, blanks included.
  const std::string recipient = Trim(typed);
  if (recipient.empty()) return Leave();
  if (FindAccount(recipient).index < 0) {
    DoorWrite("\x1b[0m");
    Notice("Sorry, there is no user by that name in the userfiles. `|`|`B[`PENTER`B]");
    return Leave();
  }

  DoorGotoXY(kBarColumn, 12);
  std::string subject;
  ReadLine(subject, 39);
  if (subject.empty()) return Leave();

  Notice("`NPress `B[`PENTER`B]`N to begin entering message text.  When finished, press `B[`PCtrl+Z`B]`N to save.  "
         "You may use as many pages as you like.  `|" +
         kEnterAtRight);
  ClearWorkArea();
  ShowWorkTitle(subject);
  WorkAreaPages pages;
  pages.ClearPage();

  OpenNewMessage(gCaller.name, recipient, subject);
  PageEditor editor(pages);
  // The empty body is intended: all work happens inside Key, and its false result leads on to
  // CloseMessage.
  while (editor.Key(DoorReadKey())) {
  }
  CloseMessage();
  Leave();
}
