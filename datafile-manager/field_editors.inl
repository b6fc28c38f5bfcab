// Template part of field_editors.h.
#include "common/text.h"
#include "datafile-manager/screen_kit.h"

namespace dfm {

template <class Label, class OnKey>
ChoiceResult EditChoice(int choice, Label label, OnKey onKey) {
  platform::TextScreen& s = Screen();
  const int column = s.CursorColumn(), row = s.CursorRow();
  for (;;) {
    PutText(column, row, label(choice), s.Attribute());
    PlaceCursor(column, row);
    const Key key = ReadKey();
    if (key.IsScan(kScanUp)) return {choice, FieldExit::Up};
    if (key.IsScan(kScanDown) || key.Is(kEnter)) return {choice, FieldExit::Down};
    if (IsLeaveKey(key)) return {choice, FieldExit::Esc};
    if (key.IsExtended()) continue;
    choice = onKey(choice, UpperChar(static_cast<char>(key.code)));
  }
}

}  // namespace dfm
