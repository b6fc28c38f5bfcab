/*
 * Moves bytes between the program and a FakeLineState, holding queued input back until the current
 * clock reaches its time.
 */
#include "platform/fake_caller_line.h"

#include "platform/clock.h"

namespace platform {

void FakeCallerLine::Send(std::string_view bytes) {
  ++s_.sends;
  s_.sent.append(bytes);
}

bool FakeCallerLine::DataWaiting() {
  return !s_.input.empty() && AbsoluteSeconds(Now()) >= s_.inputNotBefore;
}

int FakeCallerLine::Receive() {
  if (!DataWaiting()) return -1;
  const char c = s_.input.front();
  s_.input.pop_front();
  // Through unsigned char, so that byte 0xFF reads as 255 and not as -1, no input.
  return static_cast<unsigned char>(c);
}

void FakeCallerLine::SetDtr(bool raised) {
  if (s_.dtr && !raised) ++s_.dtrDrops;
  s_.dtr = raised;
}

}  // namespace platform
