// The cheque editor: the undelivered cheques of CHEQUES.DAT.
#include "common/records/cheque.h"
#include "common/text.h"
#include "datafile-manager/data_files.h"
#include "datafile-manager/editors.h"
#include "datafile-manager/field_editors.h"
#include "datafile-manager/help_texts.h"
#include "datafile-manager/list_lines.h"
#include "datafile-manager/record_form.h"

namespace dfm {
namespace {

// 13 + 55 + 1 = 69. The 55 is the first number ChequeForm gives DrawFormBox, so the two have to
// change together.
constexpr int kFrameColumn = 13 + 55 + 1;
constexpr int kTextBlank = 25;
constexpr const char* kEditorName = "Cheque Editor";  // a text field's place blanked before it is edited

// Both names are nine characters long, the shorter one filled up with blanks, so that either one
// covers the other when the choice changes. A stored value other than 0 reads as minutes.
std::string CurrencyName(int currency) { return currency == 0 ? "Kilobytes" : "Minutes  "; }

void ChequeForm(Cheque& c) {
  DrawFormBox(55, 5);
  DrawFormLabels({"Sender     :", "Recipient  :", "Amount     :              Currency   :", "Memo       :",
                  "Date       :"},
                 53);
  auto draw = [&c] {
    PutValue(kFormLeftValues, 11, c.sender, 30, kFrameColumn);
    PutValue(kFormLeftValues, 12, c.recipient, 30, kFrameColumn);
    // The largest amount the editor accepts, shown as 999,999,999, takes exactly the 11 columns
    // given here.
    PutValue(kFormLeftValues, 13, FormatThousands(c.amount), 11, kFrameColumn);
    PutValue(kFormRightValues, 13, CurrencyName(c.currency), 9, kFrameColumn);
    PutValue(kFormLeftValues, 14, c.memo, 40, kFrameColumn);
    PutValue(kFormLeftValues, 15, c.date, kTextBlank, kFrameColumn);  // over the whole blanked place
  };
  // The editors write straight into the caller's record through the captured reference. The
  // currency comes last in the list, after the date, although it shares row 13 with the amount.
  const std::vector<FormField> fields = {
      {kFormLeftValues, 11, kTextBlank, [&c] { return EditText(c.sender, 30); }},
      {kFormLeftValues, 12, kTextBlank, [&c] { return EditText(c.recipient, 30); }},
      {kFormLeftValues, 13, 11, [&c] { return EditAmount(c.amount, 999999999); }},
      {kFormLeftValues, 14, kTextBlank, [&c] { return EditText(c.memo, 40); }},
      {kFormLeftValues, 15, kTextBlank, [&c] { return EditText(c.date, 17); }},
      {kFormRightValues, 13, 9,
       [&c] {
         // The record's byte is first reduced to 0 or 1, so a stored 5 starts as 1 and leaves this
         // field as 1. A key without a meaning here returns the current choice.
         const ChoiceResult r = EditChoice(c.currency != 0 ? 1 : 0, CurrencyName, [](int currency, char key) {
           if (key == ' ') return currency != 0 ? 0 : 1;
           if (key == 'M') return 0;
           if (key == 'K') return 1;
           return currency;
         });
         c.currency = static_cast<std::uint8_t>(r.choice);
         return r.exit;
       }},
  };
  RunFormFields(fields, draw, std::string(kFormMoveKeys) + "  ^Space^/^K^/^M^ Currency" + kFormSaveKeys,
                kEditorName);
}

}  // namespace

// Enter and Del are handed over as callbacks that get the browser and so work on the record under
// its cursor. The setup must be complete before the last line, which moves it into the browser.
void ChequeEditor() {
  ListSetup setup = RecordListSetup<Cheque>(
      kChequeFile, " Sender                  Recipient                Amount          Date        ",
      ListHelpText("Edit", 7, kEditorName), " No cheques available.", ChequeListLine, &Cheque::sender);
  setup.enter = [](ListBrowser& b) { EditRecordInForm<Cheque>(b, ChequeForm); };
  setup.del = [](ListBrowser& b) { b.DeleteCurrentRecord(); };
  setup.recordKind = "cheque";
  ListBrowser(std::move(setup)).Run();
}

}  // namespace dfm
