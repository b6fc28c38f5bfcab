#pragma once
// The edit forms of the three editors: the frame, the labels, the fields
// visited in a fixed order, and the save of the edited record.
#include <functional>
#include <string>
#include <vector>

#include "common/record_layout.h"
#include "common/screen_save.h"
#include "common/seal.h"
#include "datafile-manager/bank_hold.h"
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
// the exit state chooses the next field (wrapping); Esc leaves.  Row 25 shows
// the form's keys (`help`, see FormHelpText) and the editor's name.  While the
// manager is read-only the form only shows the values until a key.
void RunFormFields(const std::vector<FormField>& fields, const std::function<void()>& drawValues,
                   const std::string& help, const std::string& editorName);

// Edits the browser's current record in a form and saves it: the form runs on
// a decoded copy over the saved list screen, then the copy is sealed, put into
// the page and written to its place, changed or not.  Nothing is written
// while the manager is read-only, nor when the record in the file is no
// longer the one the list showed (the SysOp is told why).  `beforeSave` runs
// just before the write, with the record as shown and as edited.
template <class R>
void EditRecordInForm(ListBrowser& browser, const std::function<void(R&)>& form,
                      const std::function<void(const R&, const R&)>& beforeSave = {}) {
  platform::TextScreen& s = Screen();
  s.SetWindow(1, 1, 80, 24);
  s.SetAttribute(kAttrNormal);
  SaveScreen();
  const R shown = DecodeRecord<R>(browser.CurrentRecord());
  R record = shown;
  form(record);
  SealRecord(record);
  RestoreScreen();
  ListBrowser::SetListWindow();
  if (ReadOnly()) return;  // the form only showed the record
  if (!browser.StoredAsShown("Not saved")) return;
  if (beforeSave) beforeSave(shown, record);
  const RecordBytes<R> bytes = EncodeRecord(record);
  browser.CurrentRecord().assign(bytes.begin(), bytes.end());
  browser.SaveCurrentRecord();
}

}  // namespace dfm
