#include "platform/buffered_line.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "platform/signals.h"

namespace platform {

void BufferedLine::Send(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size() && !lost_ && !released_) {
    const ssize_t n = WriteSome(bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      // A caller who stopped reading must not hold up the end on a signal.
      if (TerminationSignal() != 0) return;
      pollfd p{SendDescriptor(), POLLOUT, 0};
      if (poll(&p, 1, 1000) > 0 && (p.revents & (POLLERR | POLLHUP)) != 0) lost_ = true;
    } else {
      lost_ = true;  // EPIPE, EIO, ECONNRESET: the other side has gone
    }
  }
}

bool BufferedLine::DataWaiting() {
  Fill();
  return !buffer_.empty();
}

int BufferedLine::Receive() {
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

void BufferedLine::Fill() {
  if (lost_ || released_) return;
  for (;;) {
    const bool full = buffer_.size() >= kTypeAhead;
    // With a full buffer only a hang-up or an error is asked for (they are
    // reported whatever is asked), so the carrier check still sees them.
    pollfd p{ReceiveDescriptor(), static_cast<short>(full ? 0 : POLLIN), 0};
    if (poll(&p, 1, 0) <= 0) return;
    if (full || (p.revents & POLLIN) == 0) {
      if ((p.revents & POLLIN) == 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) lost_ = true;
      return;
    }
    char chunk[512];
    const ssize_t n = ReadSome(chunk, std::min(sizeof chunk, kTypeAhead - buffer_.size()));
    if (n > 0) {
      Take(std::string_view(chunk, static_cast<std::size_t>(n)));
      // On until nothing is left: an end right behind the last bytes is seen at once.
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      return;
    } else {
      lost_ = true;  // end of input or a closed connection; EIO after a hang-up, a reset
      return;
    }
  }
}

}  // namespace platform
