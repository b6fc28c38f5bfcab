/*
 * Supplies the frame the option pages stand in: a pair of calls saves two session flags and puts
 * them back, a record loop counts and pauses, and a helper draws box lines. Each begin needs its
 * matching end, which also redraws the main screen.
 */
#include "door/correspondence/option_screens.h"

#include "common/cp437.h"
#include "common/text.h"
#include "door/bank/main_screen.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/key_input.h"

namespace {

struct SavedFlags {
  bool showTimeAndKb = true;
  bool shellAndChatDisabled = false;
};
// One slot only: a second begin before the end would save the page's own values over the real
// ones.
SavedFlags saved;

}  // namespace

void BeginFullScreenPage() {
  saved = {gSession.showTimeAndKb, gSession.shellAndChatDisabled};
  gSession.showTimeAndKb = false;
  gSession.shellAndChatDisabled = true;
  DoorClearScreen();
}

void EndFullScreenPage() {
  gSession.showTimeAndKb = saved.showTimeAndKb;
  gSession.shellAndChatDisabled = saved.shellAndChatDisabled;
  DrawMainScreen();
}

bool ListRecords(platform::RecordReader& file,
                 const std::function<bool(std::span<const std::uint8_t>)>& listIfWanted,
                 const std::function<void()>& heading, const std::function<void()>& pauseLine, int& listed) {
  listed = 0;
  for (auto record = file.Next(); !record.empty(); record = file.Next()) {
    if (!listIfWanted(record)) continue;
    ++listed;
    // Skipped records do not count, so the pause comes at the 16th and 32nd record shown.
    if (listed % kListLinesPerPause != 0) continue;
    pauseLine();
    if (UpperChar(DoorReadKey()) == 'A') {
      file.Close();
      return false;
    }
    DoorClearScreen();
    heading();
  }
  file.Close();
  return true;
}

// Runs {2, 3} give a rule of 8 characters: two corners, five lines and one joint.
std::string BoxRule(char left, std::initializer_list<std::size_t> runs, char joint, char right) {
  std::string rule(1, left);
  bool first = true;
  for (const std::size_t run : runs) {
    if (!first) rule += joint;
    rule += RepeatChar(run, cp437::kHLine);
    first = false;
  }
  return rule + right;
}
