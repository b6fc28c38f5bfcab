// VXDFM in a window smaller than its 80 x 25 screen: it says what it needs
// instead of losing its bottom row (the keys of each form), and draws the
// screen once the window has been made large enough.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "harness/harness.h"

namespace harness {
namespace {

TEST(DfmWindowSize, An80x24WindowSaysWhatItNeedsUntilItIsEnlarged) {
  TempDir dir;
  WriteFileBytes(dir.File("VLTRN.DAT"), Bytes(272, 0));
  LaunchOptions o;
  o.program = BuiltProgram("VXDFM");
  o.workingDirectory = dir.Path();
  o.caller = CallerLine::kNone;
  o.consoleRows = 24;
  o.unsetEnv = {"LINES", "COLUMNS"};  // the size from the terminal, as it changes
  PtyProgram dfm(o);
  const TermScreen& screen = dfm.LocalScreen();
  ASSERT_TRUE(dfm.WaitForLocalText("The local screen needs 80 x 25 characters;"));
  EXPECT_TRUE(dfm.WaitForLocalText("this window has 80 x 24."));
  EXPECT_FALSE(screen.Contains("Vaulteron v2.00a"));

  // Waiting for a key, it notices the new size at once.
  dfm.ResizeConsole(25, 80);
  EXPECT_TRUE(dfm.WaitUntil([&] { return screen.Row(25).find("Vaulteron v2.00a") != std::string::npos; },
                            "the bottom row drawn"));
  EXPECT_FALSE(screen.Contains("The local screen needs"));
}

}  // namespace
}  // namespace harness
