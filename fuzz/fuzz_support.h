#pragma once
// Shared pieces of the fuzz targets: a temporary directory of the target's own
// (every file a target writes lives there), and ends of the program caught,
// so that a refusal or a run-time error, which end the program on purpose, is
// an answer to the input and not a finding.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/fake_caller_line.h"
#include "platform/fake_clock.h"
#include "platform/fake_console.h"
#include "platform/local_console.h"
#include "platform/program_end.h"
#include "platform/record_file.h"

namespace fuzz {

// The directory, made on first use and removed when the target ends.
inline const std::string& TempDir() {
  // Never destroyed: the removal at exit still needs it.
  static const std::string* dir = [] {
    char pattern[] = "/tmp/vx-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) std::abort();
    return new std::string(std::string(made) + "/");
  }();
  static const bool removedAtExit = [] {
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*dir, ignored);
    });
    return true;
  }();
  (void)removedAtExit;
  return *dir;
}

// A fixed clock and a local console that draws nothing: the same input always
// takes the same way, and nothing reaches the terminal.
inline void UseFakes() {
  static platform::FakeClock clock;
  static bool done = false;
  if (done) return;
  done = true;
  platform::SetClock(&clock);
  platform::SetConsole(std::make_unique<platform::FakeConsole>());
}

// The caller's line of every session started from the first call on: a fake
// one, whose state the target resets before a session and reads after it.
inline platform::FakeLineState& FakeLine() {
  static platform::FakeLineState line;
  static const bool installed = [] {
    platform::SetCallerLineFactory(
        [](int) -> std::unique_ptr<platform::CallerLine> { return std::make_unique<platform::FakeCallerLine>(line); });
    return true;
  }();
  (void)installed;
  return line;
}

inline std::string TempFile(const std::string& name) { return TempDir() + name; }

inline void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

// The input as the lines of a text file, read the way the door reads its text files.
inline std::vector<std::string> AsTextLines(const std::uint8_t* data, std::size_t size) {
  const std::string path = TempFile("INPUT.TXT");
  WriteFile(path, std::span<const std::uint8_t>(data, size));
  auto lines = platform::ReadTextLines(path);
  if (!lines) std::abort();
  return *lines;
}

struct ProgramEnded {};
inline bool programEndArmed = false;

// Runs `body`; an end of the program inside it (platform::EndProgram) comes
// back here instead of leaving the process.  The procedure that turns the end
// into an exception stays installed once, ahead of the others.
template <class F>
void UntilProgramEnd(F&& body) {
  if (!programEndArmed) {
    platform::InstallExitProcedure([] {
      programEndArmed = false;
      throw ProgramEnded{};
    });
    programEndArmed = true;
  }
  try {
    body();
  } catch (const ProgramEnded&) {
  }
}

// The input cut into pieces at a separator byte sequence (at most `most` pieces;
// the last takes the rest), for targets that need several files.
inline std::vector<std::span<const std::uint8_t>> Pieces(std::span<const std::uint8_t> data, std::size_t most) {
  static constexpr std::uint8_t kSeparator[] = {'#', '#', '#', '\n'};
  std::vector<std::span<const std::uint8_t>> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i + sizeof kSeparator <= data.size() && pieces.size() + 1 < most; ++i) {
    if (std::equal(std::begin(kSeparator), std::end(kSeparator), data.begin() + static_cast<std::ptrdiff_t>(i))) {
      pieces.push_back(data.subspan(start, i - start));
      start = i + sizeof kSeparator;
      i = start - 1;
    }
  }
  pieces.push_back(data.subspan(start));
  while (pieces.size() < most) pieces.push_back({});
  return pieces;
}

}  // namespace fuzz
