#pragma once
// Pieces shared by the end-to-end tests of purchasing, investments and
// criminal activity: the work area read as one text, waits on its title and
// text, and account records with the fields these services use.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "common/seal.h"
#include "door_e2e_support.h"

namespace door_e2e {

// Runs of blanks as one: the work area wraps its text at word ends.
inline std::string Flat(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Rows 8..12 of the work area (columns 40..79), joined.
inline std::string WorkText(const harness::TermScreen& screen) {
  std::string text;
  for (int row = 8; row <= 12; ++row) text += screen.RowSpan(row, 40, 79) + " ";
  return Flat(text);
}

inline bool WorkTitleIs(const harness::TermScreen& screen, const std::string& title) {
  return screen.RowSpan(6, 41, 40 + static_cast<int>(title.size())) == title;
}

// The work area shows `title`.
inline bool WorkTitle(harness::PtyProgram& door, const std::string& title) {
  return door.WaitUntil([&] { return WorkTitleIs(door.CallerScreen(), title); }, "the title \"" + title + "\"");
}

// The work area shows a text holding `text`, under any title.
inline bool WorkTextHas(harness::PtyProgram& door, const std::string& text) {
  return door.WaitUntil([&] { return WorkText(door.CallerScreen()).find(Flat(text)) != std::string::npos; },
                        "the work area showing \"" + text + "\"");
}

// The work area shows `title` and a text holding `text`.
inline bool WorkPage(harness::PtyProgram& door, const std::string& title, const std::string& text,
                     harness::Millis bound = harness::kDefaultWait) {
  return door.WaitUntil(
      [&] {
        const auto& screen = door.CallerScreen();
        return WorkTitleIs(screen, title) && WorkText(screen).find(Flat(text)) != std::string::npos;
      },
      "the page \"" + title + "\" with \"" + text + "\"", bound);
}

// The select line (row 21) holds `text`.
inline bool SelectLineShows(harness::PtyProgram& door, const std::string& text) {
  return door.WaitUntil([&] { return door.CallerScreen().Row(21).find(text) != std::string::npos; },
                        "the select line showing \"" + text + "\"");
}

// A refusal stays on the screen for the standard pause only; long enough
// here that a test waiting for it sees it even on a loaded machine.
inline void PausesLongEnoughToRead(harness::DoorFixture& fx) { fx.config.pauseSeconds = 2; }

// Field offsets of a BANKINFO.DAT record that AccountBytes leaves at 0.
inline constexpr std::size_t kInsuranceDaysAt = 246;
inline constexpr std::size_t kTimePurchasedTodayAt = 282;
inline constexpr std::size_t kKbPurchasedTodayAt = 286;

// A record with a 32-bit field changed and the seal made good again.
inline harness::Bytes WithField(harness::Bytes record, std::size_t at, std::int32_t value) {
  Put32(record, at, value);
  PutText(record, 1306, SealText(std::span<const std::uint8_t>(record).first(1306)));
  return record;
}

inline harness::Bytes FileBytes(const std::string& path) { return harness::ReadFileBytes(path).value_or(harness::Bytes{}); }

}  // namespace door_e2e
