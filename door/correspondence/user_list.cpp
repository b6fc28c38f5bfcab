#include "door/correspondence/user_list.h"

#include <cstdint>
#include <string>

#include "common/cp437.h"
#include "common/records/bank_account.h"
#include "common/text.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bank/main_screen.h"
#include "door/bank/stored_accounts.h"
#include "door/correspondence/option_screens.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/key_input.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/line_input.h"
#include "door/services/service_screen.h"
#include "platform/paths.h"
#include "platform/record_reader.h"

namespace {

using cp437::kHLine;
using cp437::kVLine;

// The widths 26, 13, 13, 9 and 11 count the visible characters between the bars; colour codes take
// no room. The heading texts are padded to the same widths, so a column changed in one rule must
// change in both rules, the text and ShowUser.
void ShowHeading() {
  DoorWriteLn(ExpandColourCodes("`B" + BoxRule(cp437::kTopLeft, {26, 13, 13, 9, 11}, cp437::kTeeDown, cp437::kTopRight)));
  const std::string bar(1, kVLine);
  DoorWriteLn(ExpandColourCodes("`B" + bar + " `NUser Name                `B" + bar + " `NMinutes     `B" + bar +
                                " `NKilobytes   `B" + bar + " `NRobbing `B" + bar + " `NInsurance `B" + bar));
  DoorWriteLn(
      ExpandColourCodes("`B" + BoxRule(cp437::kBottomLeft, {26, 13, 13, 9, 11}, cp437::kTeeUp, cp437::kBottomRight)));
  DoorWriteLn();
}

// A loan shows as a negative balance, whatever is banked beside it.
std::int32_t Shown(std::int32_t banked, std::int32_t loan) { return loan > 0 ? -loan : banked; }

// Pads with one zero at most: 0 gives "00", 7 gives "07" and 365 stays as it is.
std::string AtLeastTwoDigits(std::int32_t value) {
  const std::string digits = LongToStr(value);
  return digits.size() < 2 ? "0" + digits : digits;
}

// The rows draw no bars; the blanks between fields stand in for them, which puts each amount's
// last digit one place before the right edge of its column.
void ShowUser(const BankAccount& a) {
  DoorWrite(ExpandColourCodes("  `N" + PadRight(a.userName, 24) + "   `H" +
                              PadLeft(FormatThousands(Shown(a.timeBanked, a.timeLoan)), 11) + "   `H" +
                              PadLeft(FormatThousands(Shown(a.kbBanked, a.kbLoan)), 11) + "   "));
  DoorWrite(a.robbingEnabled != 0 ? "\x1b[1;32m  Yes  " : "\x1b[1;31m  No   ");
  DoorWriteLn(ExpandColourCodes("   `H " + AtLeastTwoDigits(a.insuranceDays) + " `PDays   "));
}

void ShowPauseLine() {
  DoorWriteLn();
  DoorWrite(ExpandColourCodes("`NPress `B[`PENTER`B]`N to continue or `B[`PA`B]`N to abort"));
}

}  // namespace

void UserList() {
  AskOnSelectLine("`NEnter name to search for, `B[`PENTER`B]`N for all: ");
  std::string search;
  ReadLine(search, 30);
  search = UpperCase(search);

  BeginFullScreenPage();
  // A read handle of the list's own beside the call's handle of the file.
  platform::RecordReader file;
  file.OpenOrFail(platform::ResolveFile(gCall.dataDirectory, "BANKINFO.DAT"), BankAccount::kSize);
  ShowHeading();
  std::int64_t index = -1;
  const auto listIfFound = [&](std::span<const std::uint8_t> record) {
    ++index;
    // The name alone decides; only a listed record is decoded in full.
    if (UpperCase(StoredUserNameView(record)).find(search) == std::string::npos) return false;
    // The caller's own line as the call stands: the stored record lacks what
    // the call holds in memory and already has what the journalled
    // operations took from the call (an investment's part of the call).
    ShowUser(index == gCall.recordIndex ? gAccount : DecodeRecord<BankAccount>(record));
    return true;
  };
  int listed = 0;
  if (!ListRecords(file, listIfFound, ShowHeading, ShowPauseLine, listed)) return EndFullScreenPage();
  if (listed == 0) DoorWriteLn(ExpandColourCodes("`NUsername not found."));
  DoorWriteLn();
  DoorWrite(ExpandColourCodes("`NPress any key..."));
  DoorReadKey();
  EndFullScreenPage();
}
