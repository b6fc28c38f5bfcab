/*
 * Queues a whole line of keys on the simulated line, lets a field reader consume it up to the CR,
 * and checks both the text returned and the exact bytes echoed. The echo matters because the
 * caller's screen is corrected by backspaces alone: what was erased must also vanish there.
 * Without a CR at the end of the keys the reader would go on waiting.
 */
#include "door/runtime/line_input.h"

#include <gtest/gtest.h>

#include "runtime/runtime_fixture.h"

namespace runtimetest {
namespace {

class LineInputTest : public RuntimeTest {
 protected:
  void Type(std::string_view keys) { gLine.input.insert(gLine.input.end(), keys.begin(), keys.end()); }
};

TEST_F(LineInputTest, NumberFieldWithAMaximumOf250) {
  struct Case {
    const char* keys;
    const char* text;
    const char* echo;  // after the field is drawn
  } cases[] = {
      {"300\r", "30", "30"},            // 300 > 250: the last 0 is refused
      {"07\r", "7", "0\b7"},            // a lone 0 is replaced
      {"00\r", "0", "0"},               // a second 0 after a lone 0 is refused
      {"1>\r", "250", "1\b \b250"},     // the greater-than key fills in the maximum
      {"2a5\b4\r", "24", "25\b \b4"},  // only digits; backspace erases
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A new start for each case, so that the bytes sent begin with the drawing of this field.
    Start();
    Type(c.keys);
    std::string text;
    ReadNumberField(text, "250");
    EXPECT_EQ(text, c.text);
    // Input colours, three blanks, three columns back, then the keys' echo.
    EXPECT_EQ(Sent().substr(0, 19), "\x1b[44m\x1b[1;33m   \x1b[3D");
    // Skips the four bytes of the cursor move, so the comparison starts at the first echoed key.
    const std::size_t echoStart = Sent().find("\x1b[3D") + 4;
    EXPECT_EQ(Sent().substr(echoStart, std::string(c.echo).size()), c.echo);
  }
}

TEST_F(LineInputTest, NumberFieldRefusesEveryDigitWhenTheMaximumIsNotANumber) {
  Start();
  Type("123\r");
  std::string text;
  // No digit can be accepted against such a maximum, so Enter returns an empty text.
  ReadNumberField(text, "abc");
  EXPECT_EQ(text, "");
}

TEST_F(LineInputTest, ReadLineDrawsTheFieldAndRefusesAnEleventhCharacter) {
  Start();
  Type("defghijkl\r");
  std::string text;
  // The three given characters count towards the limit of 10: d to j fit, k and l are refused.
  ReadLine(text, 10, "abc");
  EXPECT_EQ(text, "abcdefghij");
  EXPECT_EQ(Sent().substr(0, 30), "\x1b[44m\x1b[1;33m" + std::string(10, ' ') + "\x1b[10Dabc");
  EXPECT_NE(Sent().find("abcdefghij\r\n"), std::string::npos);
}

TEST_F(LineInputTest, ReadLineProperCasesAsTyped) {
  Start();
  gSession.properCaseInput = true;
  // The first letter of a word is raised and the rest stays as typed. The backspace removes the
  // blank, so x continues the word and stays small.
  Type("jane mcDONALD \bx\r");
  std::string text;
  ReadLine(text, 30, "");
  EXPECT_EQ(text, "Jane McDONALDx");
  Type("jOHN\r");
  // The given text is proper-cased too, also after the apostrophe, and j follows a letter, so it
  // stays small.
  ReadLine(text, 30, "mary o'brien");
  EXPECT_EQ(text, "Mary O'BrienjOHN");
}

TEST_F(LineInputTest, CtrlYClearsAndBackspaceErases) {
  Start();
  Type("abc\x19xy\b\r");
  std::string text;
  ReadLine(text, 10, "");
  EXPECT_EQ(text, "x");
  // Ctrl-Y erases the three characters one by one, each with back, blank, back.
  EXPECT_NE(Sent().find("abc\b \b\b \b\b \bxy\b \b"), std::string::npos);
}

TEST_F(LineInputTest, ReadLineFillErasesWithTheFillCharacter) {
  Start();
  Type("ab\bc\x19z\r");
  std::string text;
  ReadLineFill(text, 55, "", '_');
  EXPECT_EQ(text, "z");
  // Erased places get the fill character instead of a blank, so the field keeps its look.
  EXPECT_NE(Sent().find("ab\b_\bc\b_\b\b_\bz"), std::string::npos);
  EXPECT_EQ(Sent().find("\r\n"), std::string::npos);  // no line end
}

}  // namespace
}  // namespace runtimetest
