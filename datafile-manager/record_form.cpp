/*
 * Draws the labels and values of an edit form and runs its field loop. The loop hands control to
 * the current field's edit function, and NextField turns the exit it returns into the next index,
 * negative to leave. Saving is left to the caller.
 */
#include "datafile-manager/record_form.h"

#include "common/text.h"
#include "datafile-manager/bank_hold.h"
#include "datafile-manager/help_texts.h"

namespace dfm {

void DrawFormLabels(const std::vector<std::string>& labels, std::size_t width) {
  int row = kFormFirstRow;
  for (const std::string& label : labels) PutText(kFormLabelColumn, row++, PadRight(label, width), kAttrNormal);
}

void PutValue(int column, int row, const std::string& text, std::size_t width, int frameColumn) {
  const std::string shown = PadRight(text, width);
  // Columns left before the frame: a value at column 54 with the frame at 65 is cut to 11. At or
  // past the frame the room is 0, which also keeps the unsigned subtraction from wrapping.
  const std::size_t room = frameColumn > column ? static_cast<std::size_t>(frameColumn - column) : 0;
  PutText(column, row, CutText(shown, room), kAttrBright);
}

void RunFormFields(const std::vector<FormField>& fields, const std::function<void()>& drawValues,
                   const std::string& help, const std::string& editorName) {
  PutRepeat(1, 25, 80, ' ', kAttrNormal);
  if (ReadOnly()) {
    // Only shown: the values, and any key goes back.
    WriteKeyHelp(ReadOnlyFormHelpText(editorName));
    drawValues();
    HideTheCursor();
    ReadKey();
    ShowTheCursor();
    return;
  }
  WriteKeyHelp(FormHelpText(help, editorName));
  const int count = static_cast<int>(fields.size());
  int current = 0;
  while (current >= 0) {
    drawValues();
    // `fields` must hold at least one entry, as the first is used without a test.
    const FormField& f = fields[static_cast<std::size_t>(current)];
    PutRepeat(f.column, f.row, f.blankWidth, ' ', kAttrSelected);
    Screen().SetAttribute(kAttrSelected);
    PlaceCursor(f.column, f.row);
    const FieldExit exit = f.edit();
    Screen().SetAttribute(kAttrNormal);
    current = NextField(current, count, exit);
  }
  drawValues();
}

}  // namespace dfm
