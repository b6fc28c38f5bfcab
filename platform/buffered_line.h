#pragma once
// What the kinds of line on a descriptor share: the sending loop, which waits
// for room without holding up the end on a signal, and the receiving half:
// Fill() reads ahead, without waiting, what has arrived and notes a lost
// line; the key reader is served from the buffer.  A kind says how one read
// and one write are made and what a read brings (the telnet filter on a socket).
// The buffer holds at most kTypeAhead bytes of what a read brought: beyond
// that the line is not read until keys are taken, so that a caller who types
// faster than the door reads is held back by the connection itself (TCP's
// window, the terminal's flow) instead of by the door's memory.
#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <string_view>

#include "platform/caller_line.h"

namespace platform {

class BufferedLine : public CallerLine {
 public:
  static constexpr std::size_t kTypeAhead = 4096;

  void Send(std::string_view bytes) override;
  bool DataWaiting() override;
  int Receive() override;

 protected:
  // Takes what has arrived without waiting; notes the end of input or a hang-up.
  void Fill();

  // One read or write that does not wait for data or room: the count, 0 for
  // the end of input, or -1 with errno.
  virtual ssize_t ReadSome(char* into, std::size_t size) = 0;
  virtual ssize_t WriteSome(const char* from, std::size_t size) = 0;
  // What a read brought, as data for the key reader.
  virtual void Take(std::string_view received) { buffer_.insert(buffer_.end(), received.begin(), received.end()); }
  virtual int ReceiveDescriptor() const = 0;
  virtual int SendDescriptor() const = 0;

  std::deque<char> buffer_;
  bool lost_ = false;
  bool released_ = false;
};

}  // namespace platform
