/*
 * The passbook page asks for everything or only the latest changes, then lists the caller's
 * entries from PASSBOOK.DAT in a box. PassbookViewer picks the start date, ListEntries saves the
 * call and opens the file, and ListRecords runs the paging, calling back for each record, the
 * heading and the pause line. Records are filtered first by name and then by date. The rows, rules
 * and prompts are drawn by separate functions and line up only because their widths agree.
 */
#include "door/correspondence/passbook_viewer.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "common/cp437.h"
#include "common/date_text.h"
#include "common/lstring.h"
#include "common/records/bank_account.h"
#include "common/records/passbook_entry.h"
#include "common/text.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bank/main_screen.h"
#include "door/bank/save_on_exit.h"
#include "door/bbs/bbs_caller.h"
#include "door/correspondence/option_screens.h"
#include "door/correspondence/passbook_help.h"
#include "door/correspondence/passbook_start_date.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/key_input.h"
#include "door/services/service_screen.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/record_reader.h"

namespace {

using cp437::kVLine;

const std::string kBar(1, kVLine);

// The name field of an entry (LString[30] at offset 0): the passbook keeps at
// most 30 characters of a name.
constexpr std::size_t kNameCapacity = 30;

// The name field of an entry equals `upperName` (already upper-cased and cut
// to the field), compared in place: a million entries need no decoding.
bool EntryIsFor(std::span<const std::uint8_t> entry, const std::string& upperName) {
  // The field is one length byte and up to 30 characters, hence the 1 added to the capacity. Names
  // of different length are unequal, as both ends are given to the comparison.
  const std::string_view name = LStringView(entry.first(kNameCapacity + 1));
  return std::equal(name.begin(), name.end(), upperName.begin(), upperName.end(),
                    [](char stored, char wanted) { return UpperChar(stored) == wanted; });
}

void ShowHeading() {
  using namespace cp437;
  DoorWriteLn(ExpandColourCodes("`B" + BoxRule(kTopLeft, {75}, kHLine, kTopRight)));
  DoorWriteLn(
      ExpandColourCodes("`B" + kBar + " `NPassbook Data for " + PadRight(gCaller.name, 55) + "`B " + kBar));
  // The eight runs add up to 68 and the seven joints between them make 75, the single run of the
  // top rule. A changed column width must be changed here, in the rule below the titles, in the
  // titles and in ShowEntry.
  DoorWriteLn(ExpandColourCodes("`B" + BoxRule(kTeeRight, {8, 6, 9, 9, 8, 8, 10, 10}, kTeeDown, kTeeLeft)));
  std::string titles;
  for (const char* cell : {"  `NDate  ", " `NItem ", " `NMin Wdr ", " `NMin Dep ", " `NKB Wdr ", " `NKB Dep ",
                           " `NTime Bal ", "  `NKB Bal  "})
    titles += "`B" + kBar + cell;
  DoorWriteLn(ExpandColourCodes(titles + "`B" + kBar));
  DoorWriteLn(ExpandColourCodes("`B" + BoxRule(kTeeRight, {8, 6, 9, 9, 8, 8, 10, 10}, kCross, kTeeLeft)));
}

void ShowEntry(const PassbookEntry& e) {
  const platform::LocalTime posted = e.postedAt.ToLocalTime();
  DoorWrite(ExpandColourCodes("`B" + kBar + " `N" + MonthName(posted.month) + " " +
                              TwoDigits(static_cast<std::uint16_t>(posted.day)) + " `B" + kBar + " `P"));
  DoorWrite(PassbookItemCode(e.entryType));
  std::string amounts = "  `B" + kBar + " `H" + PadLeft(LongToStr(e.timeWithdrawn), 7);
  const std::pair<std::int32_t, std::size_t> rest[] = {{e.timeDeposited, 7}, {e.kbWithdrawn, 6},
                                                       {e.kbDeposited, 6},   {e.timeBalance, 8},
                                                       {e.kbBalance, 8}};
  // Each number gets a blank on both sides, so its width is the column's run less 2: 7 for a run
  // of 9, 6 for 8 and 8 for 10.
  for (const auto& [value, width] : rest) amounts += " `B" + kBar + " `H" + PadLeft(LongToStr(value), width);
  DoorWriteLn(ExpandColourCodes(amounts + " `B" + kBar));
}

// Closes the box with a prompt set into its bottom edge. The visible text, four corner and joint
// characters and lineRun must add up to 77, the width of the box: 41 + 4 + 32 for the pause line,
// 18 + 4 + 55 for the last one. Colour codes in the text take no room.
std::string BoxEnd(const std::string& text, std::size_t lineRun) {
  using namespace cp437;
  return ExpandColourCodes("`B" + std::string(1, kBottomLeft) + kTeeLeft + text + kTeeRight +
                           RepeatChar(lineRun, kHLine) + kBottomRight);
}

void ShowPauseLine() { DoorWrite(BoxEnd(" `NPress `B[`PENTER`B]`N to continue, `B[`PA`B]`N to abort `B", 32)); }

// The caller keeps the date the passbook was last viewed, or types another.
PassbookStartDate AskStartDate() {
  const PassbookStartDate kept = StartDateOf(gCall.passbookLastViewed);
  ClearSelectLine();
  AskOnSelectLine("`NPassbook last viewed on `P" + MonthName(kept.month) + " " + LongToStr(kept.day) +
                  "`N.  Is this OK? `B(`Py`B/`Pn`B)");
  // Any key but N, Enter included, accepts the date shown.
  if (ReadUpperKey() != 'N') return kept;

  ClearSelectLine();
  // The last sequence moves the cursor back six places, over "DD/MM]", so that the first digit
  // lands on the first D.
  AskOnSelectLine("`NEnter date to start view: `B[\x1b[1;30mDD`B/\x1b[1;30mMM`B]\x1b[6D");
  DateTemplateInput field({std::string(ForegroundSequence(gSession.colourN)),
                           std::string(ForegroundSequence(gSession.colourB)), "\x1b[1;30m"});
  while (!field.Done()) {
    const std::string echo = field.Key(DoorReadKey());
    if (!echo.empty()) DoorWrite(echo);
  }
  return StartDateTyped(field.Day(), field.Month(), platform::Now());
}

void ListEntries(const PassbookStartDate& start) {
  // The entries of the call's own movements wait for the call's save: the
  // call is saved first, so that the list holds them.
  SaveCallNow();
  BeginFullScreenPage();
  // The stamp goes into the account, while AskStartDate offers the date held in gCall, so this
  // line does not itself change the date offered. Viewing the entire passbook sets it as well.
  gAccount.passbookViewedAt = DosDateTime::From(platform::Now());
  platform::RecordReader file;
  file.OpenOrFail(platform::ResolveFile(gCall.dataDirectory, "PASSBOOK.DAT"), PassbookEntry::kSize);
  ShowHeading();
  // The name is cut as the stored one was; a caller's name longer than 30 characters would
  // otherwise match no entry.
  const std::string caller = UpperCase(CutText(gCaller.name, kNameCapacity));
  // The result tells ListRecords whether a row was shown, and only shown rows count towards the
  // next pause. The name is tested first, so that other users' records are passed over without
  // being decoded.
  const auto listIfDue = [&](std::span<const std::uint8_t> record) {
    if (!EntryIsFor(record, caller)) return false;
    const PassbookEntry entry = DecodeRecord<PassbookEntry>(record);
    const platform::LocalTime posted = entry.postedAt.ToLocalTime();
    if (!OnOrAfterStart(start, posted.year, posted.month, posted.day)) return false;
    ShowEntry(entry);
    return true;
  };
  int listed = 0;
  // After an abort the closing prompt is skipped and the main screen comes back at once.
  if (!ListRecords(file, listIfDue, ShowHeading, ShowPauseLine, listed)) return EndFullScreenPage();
  DoorWrite(BoxEnd(" `NPress any key... `B", 55));
  DoorReadKey();
  EndFullScreenPage();
}

}  // namespace

std::string PassbookItemCode(std::uint8_t entryType) {
  static constexpr std::array<const char*, 14> kCodes = {"NWU", "ROB", "CHQ", "COR", "DEP", "INT", "INS",
                                                         "INV", "LNP", "ODI", "SC ", "UPD", "WD ", "MEM"};
  return entryType < kCodes.size() ? kCodes[entryType] : "???";
}

void PassbookViewer() {
  AskOnSelectLine("`NView `B(`PE`B)`Nntire Passbook, `B(`PV`B)`Niew Latest Changes, "
                  "`B(`PP`B)`Nassbook Help/Instructions ");
  for (;;) {
    switch (ReadUpperKey()) {
      // The empty start date has its any flag set, which lets entries of every date through.
      case 'E': ListEntries({}); return;
      case 'V': ListEntries(AskStartDate()); return;
      case 'P': PassbookHelp(); return;
      case key::kEnter:
        ClearSelectLine();  // the question stands there
        BackToMenu();
        return;
      // Other keys are ignored and the question stays up.
      default: break;
    }
  }
}
