#include "door/runtime/ansi_interpreter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Interp {
  platform::TextScreen screen;
  AnsiInterpreter ansi{screen};
  void Feed(std::string_view text) {
    for (char c : text) ansi.Put(c);
  }
};

TEST(AnsiInterpreter, PlainTextGoesToTheCursorInTheCurrentColour) {
  Interp t;
  t.Feed("Hi");
  EXPECT_EQ(t.screen.At(1, 1).ch, 'H');
  EXPECT_EQ(t.screen.At(2, 1).ch, 'i');
  EXPECT_EQ(t.screen.At(1, 1).attr, 7);
  EXPECT_EQ(t.screen.CursorColumn(), 3);
}

}  // namespace
