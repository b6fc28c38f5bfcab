#pragma once
// The receiving half that the kinds of line on a descriptor share: Fill()
// reads ahead, without waiting, what has arrived and notes a lost line; the
// key reader is served from the buffer.
#include <poll.h>

#include <cerrno>
#include <deque>

#include "platform/caller_line.h"

namespace platform {

class BufferedLine : public CallerLine {
 public:
  bool DataWaiting() override {
    Fill();
    return !buffer_.empty();
  }

  int Receive() override {
    while (buffer_.empty() && !lost_ && !released_) {
      pollfd p{ReceiveDescriptor(), POLLIN, 0};
      if (poll(&p, 1, -1) < 0 && errno == EINTR) return -1;
      Fill();
    }
    if (buffer_.empty()) return -1;
    const unsigned char c = static_cast<unsigned char>(buffer_.front());
    buffer_.pop_front();
    return c;
  }

 protected:
  virtual void Fill() = 0;
  virtual int ReceiveDescriptor() const = 0;

  std::deque<char> buffer_;
  bool lost_ = false;
  bool released_ = false;
};

}  // namespace platform
