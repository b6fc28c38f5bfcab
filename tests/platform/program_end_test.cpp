/*
 * Checks how a program ends: the order of its exit procedures, the exit code it leaves and the
 * line a run-time error prints. An ending terminates the process, so every case runs in the child
 * process of EXPECT_EXIT, which hands back the exit code and what went to stderr. The procedures
 * write there through Say, so the order they ran in is matched as one regular expression.
 */
#include "platform/program_end.h"

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void Say(const char* text) {
  std::fputs(text, stderr);
  std::fflush(stderr);
}

TEST(ProgramEndDeathTest, RunsProceduresLastInstalledFirst) {
  EXPECT_EXIT(
      {
        platform::InstallExitProcedure([] { Say("first "); });
        platform::InstallExitProcedure([] { Say("second "); });
        platform::InstallExitProcedure([] { Say("third "); });
        platform::EndProgram(5);
      },
      ::testing::ExitedWithCode(5), "^third second first $");
}

TEST(ProgramEndDeathTest, EndInsideProcedureGoesOnWithTheRestOnce) {
  // An end raised while saving (the drop file gone) still releases what the
  // earlier procedures hold, and no procedure runs twice.
  EXPECT_EXIT(
      {
        platform::InstallExitProcedure([] { Say("library "); });
        platform::InstallExitProcedure([] {
          // This procedure runs first, being the last installed. Its EndProgram(0) comes while
          // EndProgram(3) is under way: the inner call runs the one procedure left, and its code 0
          // replaces the 3.
          Say(platform::Ending() ? "saving " : "not-ending ");
          platform::EndProgram(0);
        });
        platform::EndProgram(3);
      },
      ::testing::ExitedWithCode(0), "^saving library $");
}

TEST(ProgramEndDeathTest, RunTimeErrorWritesOneLineAndExitsWithItsCode) {
  ASSERT_NE(platform::kRunTimeErrorExitCode, 0);
  ASSERT_NE(platform::kRunTimeErrorExitCode, 1);
  // The wording around the path is left open, but the [^\n]* parts and the closing \n$ allow just
  // one line.
  const std::string expected = std::string("^[^\n]*/data/BANKINFO\\.DAT[^\n]*") + std::strerror(ENOSPC) + "\n$";
  EXPECT_EXIT(
      {
        platform::InstallExitProcedure([] { Say(""); });
        platform::RunTimeError("/data/BANKINFO.DAT", ENOSPC);
      },
      ::testing::ExitedWithCode(platform::kRunTimeErrorExitCode), expected);
}

TEST(ProgramEndDeathTest, RunTimeErrorRunsTheExitProcedures) {
  EXPECT_EXIT(
      {
        platform::InstallExitProcedure([] { Say("saved\n"); });
        platform::RunTimeError("X.DAT", EIO);
      },
      ::testing::ExitedWithCode(platform::kRunTimeErrorExitCode), "X\\.DAT.*\nsaved\n$");
}

}  // namespace
