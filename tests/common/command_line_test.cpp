/*
 * Tests switch lookup and parameter access. Both work on one shared command line that
 * SetCommandLine replaces, so each case sets its own before asking.
 */
#include "common/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLine, FindSwitch) {
  // `found` is the 1-based position of the parameter, 0 for none. The letters need only match its
  // beginning, in either case.
  const struct {
    std::vector<std::string> parameters;
    const char* letters;
    int found;
  } cases[] = {
      {{"-MAINT"}, "M", 1},
      {{"-MAINT"}, "MAINT", 1},
      {{"/maintenance"}, "MAINT", 1},
      {{"-Mfoo"}, "M", 1},
      {{"-m"}, "MAINT", 0},  // shorter than the letters
      {{"MAINT"}, "MAINT", 0},  // no "-" or "/"
      {{"-PC:\\RA\\", "-M"}, "P", 1},
      {{"-PC:\\RA\\", "-M"}, "M", 2},
      {{"-M", "-N2", "/m"}, "M", 3},  // the last match wins
      {{"-N2", "-1"}, "1", 2},
      {{}, "M", 0},
      {{"", "-"}, "M", 0},
  };
  for (const auto& c : cases) {
    SetCommandLine(c.parameters);
    EXPECT_EQ(FindSwitch(c.letters), c.found) << c.letters << " in " << (c.parameters.empty() ? "" : c.parameters[0]);
  }
}

TEST(CommandLine, ParametersFromArgv) {
  const char* argv[] = {"VLTRN", "-PC:\\RA", "-MAINT"};
  SetCommandLine(3, argv);
  EXPECT_EQ(ParamCount(), 2);
  EXPECT_EQ(ParamStr(1), "-PC:\\RA");
  EXPECT_EQ(ParamStr(2), "-MAINT");
  EXPECT_EQ(ParamStr(0), "");
  EXPECT_EQ(ParamStr(3), "");
  // Empties the shared command line so that this test's parameters do not linger.
  SetCommandLine({});
}

}  // namespace
