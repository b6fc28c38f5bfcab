#include "platform/ordered_worker.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/program_end.h"
#include "support/temp_dir.h"

namespace {

using testsupport::TempDir;

void WriteText(const std::string& path, const std::string& text) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
}

std::string ReadText(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(f);
  }
  return text;
}

// The pieces are done in the order they were handed on, and Wait returns
// only when the last is done, however long it takes.
TEST(OrderedWorker, PiecesInOrderAndWaitWaitsForTheLast) {
  platform::OrderedWorker worker;
  std::vector<int> done;  // touched by the worker only until Wait returns
  for (int i = 0; i < 200; ++i)
    worker.Hand([&done, i] {
      if (i == 199) std::this_thread::sleep_for(std::chrono::milliseconds(30));
      done.push_back(i);
    });
  worker.Wait();
  ASSERT_EQ(done.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(done[static_cast<std::size_t>(i)], i);
  // Usable again after a Wait, and a Wait with nothing handed on returns.
  worker.Hand([&done] { done.push_back(200); });
  worker.Wait();
  worker.Wait();
  EXPECT_EQ(done.back(), 200);
}

// A run-time error raised by a piece is reported on the handing thread at
// its Wait, with the code and the line it would have had; the pieces handed
// on after the failed one are never done.
TEST(OrderedWorkerDeathTest, APiecesRunTimeErrorEndsTheProgramAtWaitAndDropsWhatFollows) {
  // Forked, not started again: the worker's thread is the child's own, and
  // the test runs under an emulator that cannot start a program itself.
  GTEST_FLAG_SET(death_test_style, "fast");
  TempDir dir;
  const std::string after = dir.File("after");
  EXPECT_EXIT(
      {
        platform::OrderedWorker worker;
        worker.Hand([] { platform::RunTimeError("/bank/BANKINFO.DAT", ENOSPC, "free some space"); });
        worker.Hand([after] { WriteText(after, "made"); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::fputs("still going\n", stderr);
        std::fflush(stderr);
        worker.Wait();
        std::fputs("past the wait\n", stderr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(platform::kRunTimeErrorExitCode),
      "^still going\nRun-time error: /bank/BANKINFO.DAT: No space left on device; free some space\n$");
  EXPECT_EQ(ReadText(after), "");
}

// The program ending on the handing thread (a fatal error found in the next
// block) lets the piece under way finish first: its write is whole.
TEST(OrderedWorkerDeathTest, AnEndOnTheHandingThreadLetsThePieceUnderWayFinish) {
  GTEST_FLAG_SET(death_test_style, "fast");
  TempDir dir;
  const std::string made = dir.File("made");
  EXPECT_EXIT(
      {
        platform::OrderedWorker worker;
        worker.Hand([made] {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          WriteText(made, "the whole block");
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        platform::EndProgram(3);
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(ReadText(made), "the whole block");
}

// Ends raised inside CarryEnds come back as its result instead of ending the
// program, and the thread is back to ending the program afterwards.
TEST(CarryEnds, RunTimeErrorsAndEndsComeBackAsTheResult) {
  const auto error = platform::CarryEnds([] { platform::RunTimeError("X.DAT", 0, "restore it"); });
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->report);
  EXPECT_EQ(error->code, platform::kRunTimeErrorExitCode);
  EXPECT_EQ(error->path, "X.DAT");
  EXPECT_EQ(error->reason, "unexpected end of file");
  EXPECT_EQ(error->remedy, "restore it");
  const auto end = platform::CarryEnds([] { platform::EndProgram(7); });
  ASSERT_TRUE(end.has_value());
  EXPECT_FALSE(end->report);
  EXPECT_EQ(end->code, 7);
  EXPECT_FALSE(platform::CarryEnds([] {}).has_value());
  EXPECT_FALSE(platform::Ending());
}

}  // namespace
