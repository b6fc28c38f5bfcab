/*
 * Plays back key codes the test queued and counts tones instead of sounding them.
 */
#include "platform/fake_console.h"

namespace platform {

int FakeConsole::ReadKey() {
  if (keys.empty()) return 0;
  const int key = keys.front();
  keys.pop_front();
  return key;
}

void FakeConsole::Sound(int, int) { ++tones; }

void FakeConsole::TypeKeys(std::string_view text) {
  // Through unsigned char, so that bytes above 127 stay positive key codes.
  for (char c : text) keys.push_back(static_cast<unsigned char>(c));
}

void FakeConsole::TypeExtended(int scanCode) {
  keys.push_back(0);
  keys.push_back(scanCode);
}

}  // namespace platform
