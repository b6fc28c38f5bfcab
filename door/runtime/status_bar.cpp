#include "door/runtime/status_bar.h"

#include <cmath>
#include <string>

#include "common/cp437.h"
#include "common/text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_session.h"
#include "door/runtime/session_time.h"
#include "platform/clock.h"
#include "platform/local_console.h"

namespace {

// Two digits; one digit gets a leading 0, more keep the last two.
std::string TwoOf(long value) {
  std::string digits = std::to_string(value);
  if (digits.size() == 1) return "0" + digits;
  return digits.substr(digits.size() - 2);
}

struct HeldMessage {
  bool active = false;
  std::string line1, line2;
  double until = 0;  // on the count of platform::AbsoluteSeconds
};
HeldMessage held;

double NowSeconds() { return platform::AbsoluteSeconds(platform::Now()); }

}  // namespace

void HoldStatusMessage(std::string_view line1, std::string_view line2, double seconds) {
  held = {true, std::string(line1), std::string(line2), NowSeconds() + seconds};
  ShowStatusLine(1, held.line1);
  ShowStatusLine(2, held.line2);
}

void ReleaseStatusMessage() { held.active = false; }

std::string StatusTimeText(double s) {
  if (s < 0) s = 0;  // the bar shows 00:00:00 rather than negative parts
  const long seconds = static_cast<long>(std::trunc(s - std::trunc(s / 60) * 60));
  const long minutes = static_cast<long>(std::trunc(std::trunc(s / 60) - std::trunc(s / 3600) * 60));
  long hours = static_cast<long>(std::trunc(s / 3600));
  if (hours > 12) hours -= 12;
  return TwoOf(hours) + ":" + TwoOf(minutes) + ":" + TwoOf(seconds);
}

void ShowStatusLine(int line, std::string_view text) {
  // Straight into the cells of rows 24 and 25: the door's cursor and colour
  // stay as they are.
  platform::TextScreen& screen = platform::Console().Screen();
  // The door's window is rows 1..23 afterwards, also when a restore of the
  // whole screen (the start-up screen, the shell) has opened it.
  if (screen.WindowLeft() != 1 || screen.WindowTop() != 1 || screen.WindowRight() != 80 ||
      screen.WindowBottom() != 23) {
    const int column = screen.CursorColumn(), row = screen.CursorRow();
    screen.SetWindow(1, 1, 80, 23);
    screen.GotoXY(column, row);  // a cursor below the window stays at its top
  }
  const int row = line == 1 ? 24 : 25;
  const auto attr = static_cast<std::uint8_t>((gSession.statusForeground & 0x0F) |
                                              ((gSession.statusBackground & 0x07) << 4));
  for (int column = 1; column <= 79; ++column) screen.Put(column, row, platform::Cell{' ', attr});
  for (std::size_t i = 0; i < text.size() && i < 80; ++i)
    screen.Put(static_cast<int>(i) + 1, row, platform::Cell{static_cast<std::uint8_t>(text[i]), attr});
  RefreshLocalScreen();
}

void ShowStatusBar() {
  if (held.active && NowSeconds() < held.until) {
    ShowStatusLine(1, held.line1);
    ShowStatusLine(2, held.line2);
    ReleaseTimeSlice();
    return;
  }
  held.active = false;
  switch (gSession.statusBarMode) {
    case 2:
      ShowStatusLine(1, "Location: " + PadRight(gSession.location, 54) + "Baud: " +
                            PadLeft(FormatThousands(gSession.baudRate), 8));
      ShowStatusLine(2, "Security: " + PadRight(FormatThousands(gSession.securityLevel), 54) + "Port: " +
                            PadLeft(std::to_string(gSession.comPort), 8));
      break;
    case 3:
      ShowStatusLine(1, " F1 Info Bar     F2 Info Bar 2  F3 Hotkeys      F4 Exit        F5 Beep User");
      ShowStatusLine(2, std::string(" F6 Disconnect   F7 Line Noise  F8 DOS Shell    ") + cp437::kArrowUp +
                            cp437::kArrowDown + "/" + cp437::kArrowLeft + cp437::kArrowRight +
                            " Time/KB  F10 Chat Mode");
      break;
    default: {
      ShowStatusLine(1, PadRight(gSession.userFullName, 63) + " Time: " + StatusTimeText(SecondsLeft()));
      std::string tags;
      if (gSession.underDesqview) tags += " DV";
      if (gSession.underOs2) tags += " OS2";
      if (gSession.underWindows) tags += " Win";
      if (tags.empty()) tags = " DOS";
      ShowStatusLine(2, PadRight(gSession.statusText, 63 - tags.size()) + tags + " [F3]: Help");
      break;
    }
  }
  ReleaseTimeSlice();
}
