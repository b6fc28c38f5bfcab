// A test that ends the whole program (exit code 0 through the program's own
// end, say) would be counted as passed by a runner that starts each test on
// its own and looks only at the exit code.  Such an end inside a test body
// fails the program instead; death tests' children are left alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool insideTest = false;

class InsideTest final : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { insideTest = true; }
  void OnTestEnd(const testing::TestInfo&) override { insideTest = false; }
};

void FailAnEndInsideATest() {
  if (insideTest && !testing::internal::InDeathTestChild()) {
    std::fputs("\nA test ended the program before it finished: counted as a failure.\n", stderr);
    std::_Exit(98);
  }
}

const bool installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new InsideTest);
  std::atexit(FailAnEndInsideATest);
  return true;
}();

}  // namespace
