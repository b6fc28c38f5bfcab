#pragma once
// The edit forms of the three editors: the frame, the labels, the fields
// visited in a fixed order, and the save of the edited record.
#include <functional>
#include <string>
#include <vector>

#include "common/record_layout.h"
#include "common/screen_save.h"
#include "common/seal.h"
#include "datafile-manager/field_exit.h"
#include "datafile-manager/list_browser.h"
#include "datafile-manager/screen_kit.h"

namespace dfm {

inline constexpr int kFormLabelColumn = 15;
inline constexpr int kFormFirstRow = 11;
// The forms' two value columns.
inline constexpr int kFormLeftValues = 28, kFormRightValues = 54;
// A name is drawn over the rest of its 50-character label row (columns 28..64),
// so that a long name shortened in its field leaves no trace of the edited field.
inline constexpr std::size_t kFormNameRoom = 37;

struct FormField {
  int column;
  int row;
  int blankWidth;  // blanked in attribute 31 before it is edited
  std::function<FieldExit()> edit;  // at the field's place, in attribute 31
};

// The labels in attribute 7 from column 15 of the first inner row, each padded to `width`.
void DrawFormLabels(const std::vector<std::string>& labels, std::size_t width);
// A value in attribute 15, padded to `width`, never past the form's frame.
void PutValue(int column, int row, const std::string& text, std::size_t width, int frameColumn);

// Visits the fields from the first: after each, the values are drawn again and
// the exit state chooses the next field (wrapping); Esc leaves.
void RunFormFields(const std::vector<FormField>& fields, const std::function<void()>& drawValues);

// Edits the browser's current record in a form and saves it: the form runs on
// a decoded copy over the saved list screen, then the copy is sealed, put into
// the page and written to its place, changed or not.
template <class R>
void EditRecordInForm(ListBrowser& browser, const std::function<void(R&)>& form) {
  platform::TextScreen& s = Screen();
  s.SetWindow(1, 1, 80, 24);
  s.SetAttribute(kAttrNormal);
  SaveScreen();
  R record = DecodeRecord<R>(browser.CurrentRecord());
  form(record);
  SealRecord(record);
  const RecordBytes<R> bytes = EncodeRecord(record);
  browser.CurrentRecord().assign(bytes.begin(), bytes.end());
  RestoreScreen();
  ListBrowser::SetListWindow();
  browser.SaveCurrentRecord();
}

}  // namespace dfm
