#pragma once
// A local console for tests: keys are queued by the test (an extended key as
// 0 and its scan code), plain lines are collected.
#include <deque>
#include <string>
#include <vector>

#include "platform/local_console.h"

namespace platform {

class FakeConsole final : public LocalConsole {
 public:
  bool Headless() const override { return headless; }
  void Refresh() override { ++refreshes; }
  bool KeyWaiting() override { return !keys.empty(); }
  int ReadKey() override;
  void PlainLine(std::string_view text) override { plainLines.emplace_back(text); }
  void Sound(int hertz, int milliseconds) override;
  void TypeKeys(std::string_view text);
  void TypeExtended(int scanCode);

  bool headless = false;
  std::deque<int> keys;
  std::vector<std::string> plainLines;
  int tones = 0;
  int refreshes = 0;  // Refresh calls: the times the screen would be drawn
};

}  // namespace platform
