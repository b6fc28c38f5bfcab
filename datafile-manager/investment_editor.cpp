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

constexpr int kFrameColumn = 13 + 54 + 1;
constexpr int kLeftValues = 28, kRightValues = 54;
// The name is drawn over the rest of its label row (columns 28..64), so that a
// long name shortened in its field leaves no trace of the edited field.
constexpr std::size_t kNameRoom = 37;

// Clamped, so that a damaged rate cannot overflow the conversion.
std::int32_t WholePercent(double percent) { return RealToLong(std::round(percent)); }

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
    PutValue(kLeftValues, 11, inv.ownerName, kNameRoom, kFrameColumn);
    PutValue(kLeftValues, 12, LongToStr(WholePercent(percent)), 3, kFrameColumn);
    PutText(54, 12, "(", kAttrFrame);
    PutValue(55, 12, PadLeft(FormatThousands(ProjectedReturn(inv, percent)), 11), 11, kFrameColumn);
    PutText(66, 12, ")", kAttrFrame);
    PutValue(kLeftValues, 13, FormatThousands(inv.minutesAmount), 11, kFrameColumn);
    PutValue(kLeftValues, 14, FormatThousands(inv.minutesTermDays), 3, kFrameColumn);
    PutValue(kRightValues, 13, FormatThousands(inv.kbAmount), 11, kFrameColumn);
    PutValue(kRightValues, 14, FormatThousands(inv.daysLeft), 3, kFrameColumn);
  };
  const std::vector<FormField> fields = {
      {kLeftValues, 11, 25, [&] { return EditText(inv.ownerName, 25); }},
      {kLeftValues, 12, 3,
       [&] {
         std::int32_t whole = WholePercent(percent);
         const FieldExit exit = EditAmount(whole, 100);
         percent = whole;
         rateEdited = true;
         return exit;
       }},
      {kLeftValues, 13, 11, [&] { return EditAmount(inv.minutesAmount, 999999999); }},
      {kLeftValues, 14, 3, [&] { return EditAmount(inv.minutesTermDays, 999); }},
      {kRightValues, 13, 11, [&] { return EditAmount(inv.kbAmount, 999999999); }},
      {kRightValues, 14, 3, [&] { return EditAmount(inv.daysLeft, 999); }},
  };
  RunFormFields(fields, draw);
  if (rateEdited) inv.dailyRate = percent / 100.0;
}

}  // namespace

void InvestmentEditor() {
  ListSetup setup = RecordListSetup<Investment>(
      kInvestFile, " User Name               Amount                   Days Left      Interest Rate",
      ListHelpText("Edit", 3, "Investment Editor"), " No investments available.", InvestmentListLine,
      &Investment::ownerName);
  setup.enter = [](ListBrowser& b) { EditRecordInForm<Investment>(b, InvestmentForm); };
  setup.del = [](ListBrowser& b) { b.DeleteCurrentRecord(); };
  ListBrowser(std::move(setup)).Run();
}

}  // namespace dfm
