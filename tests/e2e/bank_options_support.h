#pragma once
// Shared pieces of the bank options' end-to-end tests: accounts and passbook
// entries at their byte offsets, and a caller's way into and out of the
// options menu.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "harness/door_fixture.h"
#include "door_e2e_support.h"

namespace bank_options_e2e {

using namespace door_e2e;

// The date fills the high word, with the year since 1980 from bit 9, the month from bit 5 and the
// day below; the time fills the low word with the hour from bit 11. 5 March 2024 gives (44 << 9) |
// (3 << 5) | 5 = 22629. Years before 1980 do not fit.
inline std::uint32_t DosDate(int year, int month, int day) {
  const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  return (date << 16) | (12u << 11);  // at noon
}

// The seal covers the first 1306 bytes and is stored right behind them, so it must be renewed
// after the last change to those bytes.
inline void Reseal(harness::Bytes& record) {
  PutText(record, 1306, SealText(std::span<const std::uint8_t>(record).first(1306)));
}

inline harness::Bytes Account(const std::string& name, std::int32_t timeBanked = 0, std::int32_t kbBanked = 0,
                       std::int32_t timeLoan = 0, std::int32_t kbLoan = 0, std::uint8_t robbing = 1,
                       std::int32_t insuranceDays = 0, std::uint32_t viewedAt = 0) {
  AccountBytes a;
  a.name = name;
  a.timeBanked = timeBanked;
  a.kbBanked = kbBanked;
  a.timeLoan = timeLoan;
  a.kbLoan = kbLoan;
  a.robbingEnabled = robbing;
  harness::Bytes b = a.Make();
  // These two fields are patched in after Make, which is why the record has to be sealed again
  // below.
  Put32(b, 242, viewedAt);
  Put32(b, 246, insuranceDays);
  Reseal(b);
  return b;
}

inline harness::Bytes Entry(const std::string& name, std::uint32_t postedAt, std::uint8_t type, std::int32_t minIn,
                     std::int32_t timeBalance) {
  // Sixty zero bytes, so the fields not set here read as 0.
  harness::Bytes e(60, 0);
  PutText(e, 0, name);
  Put32(e, 31, postedAt);
  e[35] = type;
  Put32(e, 48, minIn);
  Put32(e, 56, timeBalance);
  return e;
}

// The line character takes several bytes in UTF-8, so it is appended as a string; n counts
// characters, not bytes.
inline std::string Hl(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "─";
  return out;
}

// The list or passbook page is up with its heading on row 1.
inline bool PageWithHeading(harness::PtyProgram& door, const std::string& heading) {
  return door.WaitUntil([&] { return door.CallerScreen().Row(2).find(heading) != std::string::npos; },
                        "a page headed \"" + heading + "\"");
}

// The main screen drawn again and the menu waiting.
inline bool BackAtMenu(harness::PtyProgram& door) {
  return door.WaitUntil(
             [&] { return door.CallerScreen().Row(3).find("Bank Record of") != std::string::npos; },
             "the main screen") &&
         AtMenu(door);
}

// The options menu in the work area, waiting for its key.
inline bool OptionsShown(harness::PtyProgram& door) {
  return door.WaitUntil(
      [&] {
        // Both the title and the prompt must be there, since the title alone could be seen while
        // the menu is still being drawn.
        const auto& screen = door.CallerScreen();
        return screen.RowSpan(6, 41, 52) == "Bank Options" && screen.RowSpan(11, 40, 47) == "Select: ";
      },
      "the options menu");
}

class BankOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    FastConfig(fx);
    fx.WriteFiles();
  }
  std::unique_ptr<harness::PtyProgram> Enter() {
    auto door = fx.StartDoor();
    EXPECT_TRUE(AtMenu(*door));
    return door;
  }
  // Returns void because gtest allows the ASSERT macros only in such functions.
  void Options(harness::PtyProgram& door, char item) {
    door.CallerType("b");
    ASSERT_TRUE(OptionsShown(door));
    door.CallerType(std::string(1, item));
  }
  void Quit(harness::PtyProgram& door) {
    ASSERT_TRUE(AtMenu(door));
    door.CallerType("qy");
    EXPECT_EQ(door.WaitForExit().code, 0);
  }
  harness::DoorFixture fx{1};
};

}  // namespace bank_options_e2e
