// The investment editor: the pending investments of INVEST.DAT.
#include <cmath>

#include "common/real_convert.h"
#include "common/records/investment.h"
#include "common/text.h"
#include "datafile-manager/data_files.h"
#include "datafile-manager/editors.h"
#include "datafile-manager/field_editors.h"
#include "datafile-manager/help_texts.h"
#include "datafile-manager/list_lines.h"
#include "datafile-manager/projection.h"
#include "datafile-manager/record_form.h"

namespace dfm {
namespace {

// 13 + 54 + 1 = 68; the 54 is also the first number InvestmentForm gives DrawFormBox.
constexpr int kFrameColumn = 13 + 54 + 1;
constexpr const char* kEditorName = "Investment Editor";

// Clamped, so that a damaged rate cannot overflow the conversion.
std::int32_t WholePercent(double percent) { return RealToLong(std::round(percent)); }

// Edits the record in place, apart from the rate: that lives in a local percentage while the form
// runs and goes back into the record after RunFormFields has returned.
void InvestmentForm(Investment& inv) {
  // The form shows and edits the rate in percent; the record keeps its
  // fraction unless the rate field was edited.
  double percent = inv.dailyRate * 100.0;
  bool rateEdited = false;
  DrawFormBox(54, 4);
  DrawFormLabels({PadRight("Name       :", 50), "Int. Rate  :    %         Returns    : ",
                  "Time Amount:              KB Amount  :            ",
                  "Investd For:      Days    Days Left  :      Days  "},
                 0);
  auto draw = [&] {
    PutValue(kFormLeftValues, 11, inv.ownerName, kFormNameRoom, kFrameColumn);
    PutValue(kFormLeftValues, 12, LongToStr(WholePercent(percent)), 3, kFrameColumn);
    // The brackets at columns 54 and 66 enclose the 11 columns of the value, 55 to 65.
    PutText(54, 12, "(", kAttrFrame);
    // The percentage is passed separately because inv.dailyRate still holds the old rate while the
    // form is open. This way the projected return follows an edited rate at the next drawing.
    PutValue(55, 12, PadLeft(FormatThousands(ProjectedReturn(inv, percent)), 11), 11, kFrameColumn);
    PutText(66, 12, ")", kAttrFrame);
    PutValue(kFormLeftValues, 13, FormatThousands(inv.minutesAmount), 11, kFrameColumn);
    PutValue(kFormLeftValues, 14, FormatThousands(inv.minutesTermDays), 3, kFrameColumn);
    PutValue(kFormRightValues, 13, FormatThousands(inv.kbAmount), 11, kFrameColumn);
    PutValue(kFormRightValues, 14, FormatThousands(inv.daysLeft), 3, kFrameColumn);
  };
  // The fields run down the left column and then down the right one. The limits fit the drawn
  // widths: 999,999,999 fills 11 columns, 999 and 100 fill 3.
  const std::vector<FormField> fields = {
      {kFormLeftValues, 11, 25, [&] { return EditText(inv.ownerName, 25); }},
      {kFormLeftValues, 12, 3,
       [&] {
         // The field works in whole percent: a rate of 0.0525 is 5.25 percent, is edited as 5, and
         // is stored as 0.05 once the SysOp has been through this field.
         std::int32_t whole = WholePercent(percent);
         const FieldExit exit = EditAmount(whole, 100);
         percent = whole;
         rateEdited = true;
         return exit;
       }},
      {kFormLeftValues, 13, 11, [&] { return EditAmount(inv.minutesAmount, 999999999); }},
      {kFormLeftValues, 14, 3, [&] { return EditAmount(inv.minutesTermDays, 999); }},
      {kFormRightValues, 13, 11, [&] { return EditAmount(inv.kbAmount, 999999999); }},
      {kFormRightValues, 14, 3, [&] { return EditAmount(inv.daysLeft, 999); }},
  };
  RunFormFields(fields, draw, std::string(kFormMoveKeys) + kFormSaveKeys, kEditorName);
  // Without this condition, a visit that left the rate alone would still send it through the
  // multiplication and division by 100, which may change its last digits.
  if (rateEdited) inv.dailyRate = percent / 100.0;
}

}  // namespace

void InvestmentEditor() {
  // The gap of 3 and the 17 letters of the name make 20, as do the cheque list's 7 and 13, so both
  // help lines come to 79 columns.
  ListSetup setup = RecordListSetup<Investment>(
      kInvestFile, " User Name               Amount                   Days Left      Interest Rate",
      ListHelpText("Edit", 3, kEditorName), " No investments available.", InvestmentListLine,
      &Investment::ownerName);
  setup.enter = [](ListBrowser& b) { EditRecordInForm<Investment>(b, InvestmentForm); };
  setup.del = [](ListBrowser& b) { b.DeleteCurrentRecord(); };
  setup.recordKind = "investment";
  ListBrowser(std::move(setup)).Run();
}

}  // namespace dfm
