// The user editor: the accounts of BANKINFO.DAT.
#include <array>
#include <span>

#include "common/records/bank_account.h"
#include "common/text.h"
#include "datafile-manager/correction.h"
#include "datafile-manager/data_files.h"
#include "datafile-manager/editors.h"
#include "datafile-manager/field_editors.h"
#include "datafile-manager/help_texts.h"
#include "datafile-manager/list_lines.h"
#include "datafile-manager/record_form.h"
#include "platform/parallel_scan.h"

namespace dfm {
namespace {

// Nine digits, below the 2147483647 that std::int32_t can hold, so a field at its maximum does not
// overflow.
constexpr std::int32_t kMaxAmount = 999999999;
constexpr std::size_t kNameLength = 25;
// Comes to 67. The 53 is the same number UserForm passes to DrawFormBox, so the two must change
// together.
constexpr int kFrameColumn = 13 + 53 + 1;
constexpr const char* kEditorName = "User Editor";

std::string PenaltyStatus(const RobPenalty& p, std::size_t blanksWhenNone) {
  // Only the second text gets the blanks, since + binds tighter than ?:. The first text has 32
  // characters and the second 14, so 18 blanks make them equally long and the short one wipes out
  // the long one when drawn over it.
  return p.InForce() ? "Being Enforced (Space to remove)" : "Does Not Exist" + std::string(blanksWhenNone, ' ');
}

// Draws from the record alone and changes nothing. The rows and columns used here are repeated in
// the field list of UserForm, so a value moved in one place must move in the other, or it would be
// edited away from where it is shown.
void DrawUserValues(const BankAccount& a) {
  PutValue(kFormLeftValues, 11, a.userName, kFormNameRoom, kFrameColumn);
  PutValue(kFormLeftValues, 12, a.userLocation, kFormNameRoom, kFrameColumn);
  const std::array<std::pair<int, std::int32_t>, 4> left = {
      {{13, a.timeBanked}, {14, a.timeLoan}, {15, a.timeWithdrawnToday}, {16, a.timeDepositedToday}}};
  const std::array<std::pair<int, std::int32_t>, 4> right = {
      {{13, a.kbBanked}, {14, a.kbLoan}, {15, a.kbWithdrawnToday}, {16, a.kbDepositedToday}}};
  for (const auto& [row, value] : left) PutValue(kFormLeftValues, row, FormatThousands(value), 13, kFrameColumn);
  for (const auto& [row, value] : right) PutValue(kFormRightValues, row, FormatThousands(value), 13, kFrameColumn);
  PutValue(kFormLeftValues, 17, FormatThousands(a.insuranceDays), 3, kFrameColumn);
  // The blank after "No" makes both answers three characters, so no "s" of an earlier "Yes" stays
  // behind.
  PutValue(kFormRightValues, 17, a.robbingEnabled != 0 ? "Yes" : "No ", 3, kFrameColumn);
  // Over the 32 characters the status takes while its field is visited.
  PutValue(kFormLeftValues, 18, PenaltyStatus(a.robPenalty, 16), 32, kFrameColumn);
  PutValue(kFormLeftValues, 19, FormatThousands(a.hostUserNumber), 13, kFrameColumn);
}

FieldExit EditRobbing(std::uint8_t& flag) {
  // A nonzero flag enters as choice 1 whatever its value, so a 5 is treated as "Yes". The choice
  // is stored back on each exit, Esc included.
  const ChoiceResult r = EditChoice(
      flag != 0 ? 1 : 0, [](int c) { return std::string(c != 0 ? "Yes" : "No "); },
      [](int c, char key) {
        // Space switches to the other answer, while Y and N name one outright and leave it alone
        // when it is already chosen.
        if (key == ' ') return c != 0 ? 0 : 1;
        if (key == 'Y') return 1;
        if (key == 'N') return 0;
        return c;
      });
  flag = static_cast<std::uint8_t>(r.choice);
  return r.exit;
}

// The penalty can only be removed here, never set.
FieldExit EditPenalty(RobPenalty& penalty) {
  HideTheCursor();
  // Preset for the leave keys, whose branch below then only has to end the loop.
  FieldExit exit = FieldExit::Esc;
  for (bool done = false; !done;) {
    // Drawn again on each pass, so a removal shows at once while the field is still being visited.
    PutText(kFormLeftValues, 18, PenaltyStatus(penalty, 18), kAttrSelected);
    const Key key = ReadKey();
    if (key.Is(' ')) {
      // Replaces the whole penalty with a default one rather than clearing a single member. The
      // record in the form changes immediately, and no key in this loop brings the old penalty
      // back.
      penalty = RobPenalty{};
    } else if (key.Is(kEnter) || key.IsScan(kScanDown)) {
      exit = FieldExit::Down;
      done = true;
    } else if (key.IsScan(kScanUp)) {
      exit = FieldExit::Up;
      done = true;
    } else if (IsLeaveKey(key)) {
      done = true;
    }
  }
  // The loop ends through `done` and not by a return, so that each way out passes here and the
  // cursor hidden above comes back.
  ShowTheCursor();
  return exit;
}

void UserForm(BankAccount& a) {
  DrawFormBox(53, 9);
  DrawFormLabels({"Name       :", "Location   :", "Time Banked:              KB Banked  :",
                  "Time Loan  :              KB Loan    :", "Time Wdrn  :              KB Wdrn    :",
                  "Time Dep'd :              KB Dep'd   :", "Insurance  :     Days     Robbing    :",
                  "Rob Penalty:", "Host User  :              (0 = not bound)"},
                 50);
  // Builds the edit action of a number field. The reference capture binds to the account's own
  // member, so it stays valid after this lambda returns; the maximum is a local parameter and has
  // to be copied.
  auto amount = [](std::int32_t& field, std::int32_t maximum) {
    return [&field, maximum] { return EditAmount(field, maximum); };
  };
  // The actions hold references into `a` and write to it directly, so the list must not outlive
  // this call. It goes down the left column, then down the right one, and ends with the two rows
  // beneath, unlike the drawing order in DrawUserValues.
  const std::vector<FormField> fields = {
      {kFormLeftValues, 11, 25, [&a] { return EditText(a.userName, kNameLength); }},
      {kFormLeftValues, 12, 25, [&a] { return EditText(a.userLocation, kNameLength); }},
      {kFormLeftValues, 13, 13, amount(a.timeBanked, kMaxAmount)},
      {kFormLeftValues, 14, 13, amount(a.timeLoan, kMaxAmount)},
      {kFormLeftValues, 15, 13, amount(a.timeWithdrawnToday, kMaxAmount)},
      {kFormLeftValues, 16, 13, amount(a.timeDepositedToday, kMaxAmount)},
      {kFormLeftValues, 17, 3, amount(a.insuranceDays, 255)},
      {kFormRightValues, 13, 13, amount(a.kbBanked, kMaxAmount)},
      {kFormRightValues, 14, 13, amount(a.kbLoan, kMaxAmount)},
      {kFormRightValues, 15, 13, amount(a.kbWithdrawnToday, kMaxAmount)},
      {kFormRightValues, 16, 13, amount(a.kbDepositedToday, kMaxAmount)},
      {kFormRightValues, 17, 3, [&a] { return EditRobbing(a.robbingEnabled); }},
      {kFormLeftValues, 18, 0, [&a] { return EditPenalty(a.robPenalty); }},
      // The BBS user the account belongs to: cleared to free the account for
      // a newcomer of the same name, or set to rebind it.
      {kFormLeftValues, 19, 13, amount(a.hostUserNumber, kMaxAmount)},
  };
  RunFormFields(fields, [&a] { DrawUserValues(a); }, std::string(kFormMoveKeys) + "  ^Space^ Switch" + kFormSaveKeys,
                kEditorName);
}

// Journalled just before the record is saved, so the entries carry the balances before the change.
void JournalCorrections(const BankAccount& before, const BankAccount& after) {
  // Uses the name after the edit: when an account is renamed and its balance corrected in one go,
  // the entries go under the new name.
  PostCorrections(after.userName, BalanceCorrections(before, after));
}

// Every account must carry a valid seal before any can be edited.  The
// file is read in large blocks, on a few threads: one read per record, one
// record after the other, cost several times a read of the file.
std::string CheckSeals(platform::RecordFile& file) {
  // The check may run on several threads at once, so it captures nothing and reads only the block
  // it is given.
  const bool sealed = platform::EveryBlockPasses(file, BankAccount::kSize, file.RecordCount(), [](std::span<const std::uint8_t> block) {
    // The bound keeps subspan inside the block: for a block of two records and 10 more bytes, the
    // two records are checked and the loop stops before the 10 bytes.
    for (std::size_t at = 0; at + BankAccount::kSize <= block.size(); at += BankAccount::kSize)
      if (!RecordSealVerifies<BankAccount>(block.subspan(at, BankAccount::kSize))) return false;
    return true;
  });
  return sealed ? std::string() : std::string(" Error in userfile, run Vaulteron to correct.");
}

}  // namespace

// Sets up the account list and runs it. Enter opens the current record in UserForm, with
// JournalCorrections passed along to compare the account before and after; CheckSeals is handed
// over as the list's check. The callbacks must all be set before the last line, which moves
// `setup` into the browser.
void UserEditor() {
  ListSetup setup = RecordListSetup<BankAccount>(
      kBankFile, " User Name               User Location            Time        KB           Rob",
      ListHelpText("Edit", 9, kEditorName), " No users available.", UserListLine, &BankAccount::userName);
  setup.enter = [](ListBrowser& b) { EditRecordInForm<BankAccount>(b, UserForm, JournalCorrections); };
  setup.recordKind = "account";
  setup.del = [](ListBrowser& b) { b.DeleteCurrentRecord(); };
  setup.check = CheckSeals;
  ListBrowser(std::move(setup)).Run();
}

}  // namespace dfm
