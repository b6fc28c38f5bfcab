#include "door/runtime/work_area_notice.h"

#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/screen_region.h"
#include "platform/local_console.h"

namespace {
constexpr int kColumn = 40, kRow = 6, kWidth = 39, kHeight = 6;
}  // namespace

WorkAreaNotice::WorkAreaNotice() {
  const platform::TextScreen& screen = platform::Console().Screen();
  column_ = screen.WhereX();
  row_ = screen.WhereY();
  attribute_ = screen.Attribute();
  SaveRegion(kColumn, kRow, kWidth, kHeight);
  BlankRegion(kColumn, kRow, kWidth, kHeight);
}

void WorkAreaNotice::Show(std::string_view first, std::string_view second) const {
  DoorGotoXY(kColumn, kRow);
  DoorWrite(first);
  DoorGotoXY(kColumn, kRow + 1);
  DoorWrite(second);
}

void WorkAreaNotice::Close() const {
  RedrawRegion(kColumn, kRow, kWidth, kHeight);
  // Back to where the caller was typing, in the colour that was in use.
  DoorGotoXY(column_, row_);
  if (gSession.ansi) {
    DoorWrite(ForegroundSequence(attribute_ % 16));
    DoorWrite(BackgroundSequence(attribute_ / 16 % 8));
  }
}
