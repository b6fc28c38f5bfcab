// The editing rules of the manager's text and number fields.
#include <gtest/gtest.h>

#include <string>

#include "datafile-manager/number_field.h"
#include "datafile-manager/text_field.h"

namespace dfm {
namespace {

// Returns what the last key gave, or nothing for empty `keys`. The insert flag belongs to the
// caller and is passed by reference, since the Ins key changes it and it outlives a single field.
std::optional<FieldExit> Type(TextField& f, const std::string& keys, bool& insertOn) {
  std::optional<FieldExit> last;
  for (char c : keys) last = f.Apply(CharKey(static_cast<std::uint8_t>(c)), insertOn);
  return last;
}

TEST(TextField, InsertOffReplacesInsideAFullTextInsertOnAcceptsNothingMore) {
  bool insertOn = false;
  TextField f("ABCDE", 5);
  f.Apply(ScanKey(kScanHome), insertOn);
  f.Apply(ScanKey(kScanRight), insertOn);
  // Home and Right put the cursor on B. With insert off, x and y replace B and C and move the
  // cursor to 3, so a full field can still be edited.
  Type(f, "xy", insertOn);
  EXPECT_EQ(f.Text(), "AxyDE");
  EXPECT_EQ(f.Cursor(), 3u);

  f.Apply(ScanKey(kScanIns), insertOn);
  ASSERT_TRUE(insertOn);
  // The text already has its five characters, so an insert is refused in the middle and, after
  // End, at the end as well.
  Type(f, "z", insertOn);
  f.Apply(ScanKey(kScanEnd), insertOn);
  Type(f, "z", insertOn);
  EXPECT_EQ(f.Text(), "AxyDE");
}

TEST(TextField, InsertOnInsertsBeforeTheCursorAndAppendsUpToTheMaximum) {
  bool insertOn = true;
  TextField f("AC", 4);
  // A new field has its cursor behind the last character, so one Left puts it between A and C.
  f.Apply(ScanKey(kScanLeft), insertOn);
  Type(f, "B", insertOn);
  EXPECT_EQ(f.Text(), "ABC");
  f.Apply(ScanKey(kScanEnd), insertOn);
  // Only D fits into the maximum of four; E and F are dropped.
  Type(f, "DEF", insertOn);
  EXPECT_EQ(f.Text(), "ABCD");
}

TEST(TextField, BackspaceDelCtrlYAndCursorLimits) {
  bool insertOn = true;
  TextField f("HELLO", 10);
  f.Apply(CharKey(kBackspace), insertOn);  // HELL
  f.Apply(ScanKey(kScanHome), insertOn);
  f.Apply(ScanKey(kScanDel), insertOn);  // ELL
  f.Apply(ScanKey(kScanLeft), insertOn);  // stays at 0
  EXPECT_EQ(f.Text(), "ELL");
  EXPECT_EQ(f.Cursor(), 0u);
  for (int i = 0; i < 5; ++i) f.Apply(ScanKey(kScanRight), insertOn);
  EXPECT_EQ(f.Cursor(), 3u);  // never past the end of the text
  f.Apply(CharKey(kCtrlY), insertOn);
  EXPECT_EQ(f.Text(), "");
  EXPECT_EQ(f.Cursor(), 0u);
}

TEST(TextField, ExitStates) {
  struct Case {
    Key key;
    bool exitsOnMoves;
    std::optional<FieldExit> expected;
  };
  const Case cases[] = {
      {CharKey(kEnter), true, FieldExit::Enter}, {ScanKey(kScanUp), true, FieldExit::Up},
      {ScanKey(kScanDown), true, FieldExit::Down}, {CharKey(kEsc), true, FieldExit::Esc},
      // The search text ends only with Enter.
      {CharKey(kEnter), false, FieldExit::Enter}, {ScanKey(kScanUp), false, std::nullopt},
      {ScanKey(kScanDown), false, std::nullopt}, {CharKey(kEsc), false, std::nullopt},
  };
  // An empty result means the field is still being edited. Whichever way a field is left, its text
  // stays as it was, Esc included.
  for (const Case& c : cases) {
    bool insertOn = true;
    TextField f("abc", 30, c.exitsOnMoves);
    EXPECT_EQ(f.Apply(c.key, insertOn), c.expected) << int(c.key.code) << "/" << int(c.key.scan);
    EXPECT_EQ(f.Text(), "abc");
  }
}

TEST(TextField, ALongerStoredNameCanBeShortenedOrOverwrittenNotLengthened) {
  bool insertOn = true;
  const std::string name(30, 'N');
  TextField f(name, 25);
  Type(f, "x", insertOn);
  EXPECT_EQ(f.Text(), name);
  // Deleting works even though 29 is still above the maximum of 25: the limit stops additions and
  // doesn't cut what is already there.
  f.Apply(CharKey(kBackspace), insertOn);
  EXPECT_EQ(f.Text().size(), 29u);
}

// Starts from an existing value with the cursor at its end, so the typed digits are added to it
// unless the keys clear it first.
NumberField Typed(std::int32_t initial, std::int32_t max, const std::string& keys) {
  NumberField f(initial, max);
  for (char c : keys) f.Apply(CharKey(static_cast<std::uint8_t>(c)));
  return f;
}

TEST(NumberField, DigitsWithinTheMaximum) {
  struct Case {
    std::int32_t initial, max;
    std::string keys, text;
    std::int32_t value;
  };
  const char ctrlY = static_cast<char>(kCtrlY), bs = static_cast<char>(kBackspace);
  const Case cases[] = {
      {0, 255, std::string{ctrlY} + "256", "25", 25},
      {0, 255, std::string{ctrlY} + "300", "30", 30},
      {0, 255, std::string{ctrlY} + "00", "0", 0},
      {0, 255, "5", "05", 5},  // other digits after a leading 0 are taken
      {100, 999999999, std::string{bs} + bs + "50", "150", 150},
      {123, 999, std::string{ctrlY}, "", -1},  // an emptied field reads -1
      {999999999, 999999999, "9", "999999999", 999999999},
      {7, 100, "x", "7", 7},
  };
  // A digit that would take the value above the maximum is ignored and the earlier ones stay: for
  // "256" with a maximum of 255, 2 and 5 are taken and 6 is not. In the fifth case two backspaces
  // leave "1", and 5 and 0 then make 150.
  for (const Case& c : cases) {
    const NumberField f = Typed(c.initial, c.max, c.keys);
    EXPECT_EQ(f.Text(), c.text) << c.keys;
    EXPECT_EQ(f.Value(), c.value) << c.keys;
  }
  // The width is the number of digits in the maximum, whatever the current value is.
  EXPECT_EQ(NumberField(0, 999999999).Width(), 9u);
  EXPECT_EQ(NumberField(0, 255).Width(), 3u);
}

TEST(NumberField, ExitStates) {
  NumberField f(1, 9);
  EXPECT_EQ(f.Apply(ScanKey(kScanUp)), FieldExit::Up);
  EXPECT_EQ(f.Apply(ScanKey(kScanDown)), FieldExit::Down);
  EXPECT_EQ(f.Apply(CharKey(kEsc)), FieldExit::Esc);
  EXPECT_EQ(f.Apply(CharKey(kEnter)), FieldExit::Enter);
  // Cursor keys don't end a number field.
  EXPECT_EQ(f.Apply(ScanKey(kScanLeft)), std::nullopt);
}

// Enter moves on like Down, and both go from the last of 13 fields back to 0. Esc gives -1, which
// is no valid index, so callers must test for it before using the result.
TEST(FormNavigation, WrapsAtBothEnds) {
  EXPECT_EQ(NextField(0, 13, FieldExit::Up), 12);
  EXPECT_EQ(NextField(12, 13, FieldExit::Down), 0);
  EXPECT_EQ(NextField(12, 13, FieldExit::Enter), 0);
  EXPECT_EQ(NextField(4, 13, FieldExit::Up), 3);
  EXPECT_EQ(NextField(4, 13, FieldExit::Esc), -1);
}

}  // namespace
}  // namespace dfm
