// VXDFM's answer to the keys that save a form, the real program on a
// pseudo-terminal: from the key written to the list shown again with the
// saved figure, for Esc and for F2, against a move in the list (Down, then
// Up: a key that needs no wait) timed in the same run.  The difference
// between Esc and F2 is the terminal library's wait that tells a lone Esc
// from the start of a longer key sequence.
// Run: cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_BENCH=ON
//      cmake --build build-bench -j6 && build-bench/bin/dfm_save_bench [runs] [accounts]
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "harness/harness.h"

namespace {

using harness::Key;
using harness::PtyProgram;

// Writes `key`, then the time in ms until `done` holds.
template <class Done>
double Answer(PtyProgram& p, Key key, Done done) {
  const auto start = std::chrono::steady_clock::now();
  p.LocalKey(key);
  if (!p.WaitUntil(done, "the answer to a key")) bench::Fail("VXDFM did not answer");
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Saves(int accounts, int runs) {
  harness::TempDir dir;
  harness::WriteFileBytes(dir.File("VLTRN.DAT"), harness::Bytes(272, 0));
  harness::WriteFileBytes(dir.File("BANKINFO.DAT"), bench::SealedAccounts(accounts, 0, "Needle Person"));
  harness::LaunchOptions o;
  o.program = harness::BuiltProgram("VXDFM");
  o.workingDirectory = dir.Path();
  o.caller = harness::CallerLine::kNone;
  PtyProgram p(o);
  const harness::TermScreen& s = p.LocalScreen();
  if (!p.WaitForLocalText("Vaulteron v2.00a")) bench::Fail("VXDFM's menu");
  p.LocalKey(Key::kEnter);
  if (!p.WaitUntil([&] { return s.Row(25).find("User Editor") != std::string::npos; }, "the list"))
    bench::Fail("the user list");
  auto current = [&s](int row) { return s.CellAt(2, row).background == 1; };
  auto listBack = [&s] { return !s.Contains("Time Banked:") && s.Row(25).find("Del Delete") != std::string::npos; };
  std::vector<double> moves, escSaves, f2Saves;
  for (int run = 0; run < runs; ++run) {
    moves.push_back(Answer(p, Key::kDown, [&] { return current(5); }));
    moves.push_back(Answer(p, Key::kUp, [&] { return current(4); }));
    for (const Key leave : {Key::kEscape, Key::kF2}) {
      p.LocalKey(Key::kEnter);
      if (!p.WaitUntil([&] { return s.Contains("Time Banked:") && s.Row(25).find("Save") != std::string::npos; },
                       "the form"))
        bench::Fail("the form");
      (leave == Key::kEscape ? escSaves : f2Saves).push_back(Answer(p, leave, listBack));
    }
  }
  p.LocalKey(Key::kEscape);
  p.WaitForLocalText("Vaulteron v2.00a");
  p.LocalKey(Key::kEscape);
  p.WaitForExit();
  std::printf("VXDFM saving a form, %d accounts, %d runs:\n", accounts, runs);
  const bench::Timing move = bench::Summarise(moves);
  const bench::Timing esc = bench::Summarise(escSaves);
  const bench::Timing f2 = bench::Summarise(f2Saves);
  bench::PrintTiming("yardstick: a move in the list (Down, Up)", move);
  bench::PrintTiming("save with Esc", esc);
  bench::PrintTiming("save with F2", f2);
  bench::PrintRatio("save with Esc / a move", esc, move);
  bench::PrintRatio("save with F2 / a move", f2, move);
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Arguments args = bench::ReadArguments(argc, argv, {1000});
  for (const int n : args.counts) Saves(n, args.runs);
  return 0;
}
