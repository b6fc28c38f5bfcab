#include "door/correspondence/message_delivery.h"

#include <string>

#include "common/cp437.h"
#include "common/message_base.h"
#include "common/text.h"
#include "door/bank/main_screen.h"
#include "door/bbs/bbs_caller.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/key_input.h"
#include "door/runtime/work_area.h"

namespace {

// The lower edge of the work area, where the sender and the ENTER prompt stand.
constexpr int kEdgeRow = 13;

void RestoreEdge(int column, std::size_t width) {
  DoorGotoXY(column, kEdgeRow);
  DoorWrite(std::string(ForegroundSequence(gSession.colourB)) + RepeatChar(width, cp437::kHLine));
}

void ShowMessage() {
  const std::string subject = MessageSubject();
  const std::string from = MessageFrom();
  ClearWorkArea();
  ShowWorkTitle(subject);
  DoorGotoXY(40, kEdgeRow);
  DoorWrite(ExpandColourCodes("`B[`PFr: `N" + from + "`B]"));
  while (!EndOfMessage()) {
    ShowWorkText(ReadMessageLine());
    DoorGotoXY(72, kEdgeRow);
    DoorWrite(ExpandColourCodes("`B[`PENTER`B]"));
    DoorReadKey();
    RestoreEdge(61, 18);
    ClearWorkArea();
    ShowWorkTitle(subject);
  }
  RestoreEdge(40, from.size() + 6);
}

}  // namespace

void DeliverMessages() {
  const std::int32_t count = MessageCount();
  if (count == 0) return;
  const std::string caller = UpperCase(gCaller.name);
  bool shown = false;
  for (std::int32_t i = 1; i <= count; ++i) {
    // A message whose files cannot be opened (text file missing) is skipped;
    // it stays undelivered for the next entry.
    if (OpenMessage(i) == 0 && !MessageDeleted() && UpperCase(MessageTo()) == caller) {
      ShowMessage();
      MarkMessageDeleted();
      shown = true;
    }
    CloseMessage();
  }
  if (shown) {
    ClearWorkArea();
    DrawLogo();
  }
}
