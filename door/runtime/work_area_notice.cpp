#include "door/runtime/work_area_notice.h"

#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/screen_region.h"

namespace {
constexpr int kColumn = 40, kRow = 6, kWidth = 39, kHeight = 6;
}  // namespace

WorkAreaNotice::WorkAreaNotice() {
  SaveRegion(kColumn, kRow, kWidth, kHeight);
  SetBackground(0);  // not the colour of the field the caller was typing in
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
  typingPlace_.GoBack();
}
