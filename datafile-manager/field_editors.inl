// Template part of field_editors.h.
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
    if (key.Is(kEsc)) return {choice, FieldExit::Esc};
    if (key.IsExtended()) continue;
    const std::uint8_t c = key.code >= 'a' && key.code <= 'z' ? static_cast<std::uint8_t>(key.code - 32) : key.code;
    choice = onKey(choice, static_cast<char>(c));
  }
}

}  // namespace dfm
