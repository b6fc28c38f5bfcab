// The door's command line: what it takes for no switch of its own is named,
// whatever it does take is not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/command_line.h"
#include "door/bank/unknown_switches.h"

namespace {

using Args = std::vector<std::string>;

TEST(UnknownSwitches, Table) {
  const struct {
    Args args;
    Args unknown;
  } cases[] = {
      {{"-P/bbs/ra/", "-N3", "-1", "-MAINT", "-REMOVEMISSING", "--help", "-?", "/?"}, {}},
      {{"/p/bbs/", "/n2", "-m", "/maint", "-removemissing", "--HELP"}, {}},
      {{"-P/bbs/", "-X", "-Q5", "/T"}, {"-X", "-Q5", "/T"}},
      {{"-P/bbs/", "-", "/", "node1", "-REMOVE", "--verbose"}, {"-", "/", "node1", "-REMOVE", "--verbose"}},
      // What today's hosts hand over on the command line.
      {{"-P/sbbs/node1/", "-DROPFILE=/sbbs/node1/door32.sys", "-ALIAS=John", "-CREDITS=1024", "-TIMEBANK=5",
        "-DAYTIME=abc", "-USERS=/sbbs/data/user/user.tab", "-users=list.txt"},
       {}},
      {{"-P/bbs/", "-DROP"}, {"-DROP"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    SetCommandLine(c.args);
    EXPECT_EQ(UnknownSwitches(), c.unknown) << (c.args.empty() ? "" : c.args.back());
  }
  SetCommandLine(Args{});
}

}  // namespace
