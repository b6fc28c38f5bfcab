#pragma once
// A caller's line for tests: records what is sent, hands out queued input
// (optionally not before a given time of the current clock), and lets the
// test drop the carrier.
#include <cstdint>
#include <deque>
#include <string>

#include "platform/caller_line.h"

namespace platform {

struct FakeLineState {
  std::string sent;           // every byte sent, in order
  std::deque<char> input;     // bytes the caller has typed
  double inputNotBefore = 0;  // AbsoluteSeconds of the clock before which input stays hidden
  bool carrier = true;
  bool dtr = true;
  int dtrDrops = 0;       // times DTR was lowered
  int drains = 0;
  int sends = 0;          // Send calls (one per flush of the door's gathered output)
  bool released = false;
  std::uint32_t baud = 0;
  int suspends = 0;       // lent to a child program
  int resumes = 0;        // taken back
  bool resumeFails = false;
};

class FakeCallerLine final : public CallerLine {
 public:
  // The state outlives the line (the runtime owns and destroys the line).
  explicit FakeCallerLine(FakeLineState& state) : s_(state) {}
  void SetSpeed(std::uint32_t baud) override { s_.baud = baud; }
  void Send(std::string_view bytes) override;
  bool DataWaiting() override;
  int Receive() override;
  bool CarrierDetect() override { return s_.carrier; }
  void SetDtr(bool raised) override;
  void Drain() override { ++s_.drains; }
  void Release() override { s_.released = true; }
  bool Suspend() override { return ++s_.suspends, true; }
  bool Resume() override { return ++s_.resumes, !s_.resumeFails; }

 private:
  FakeLineState& s_;
};

}  // namespace platform
