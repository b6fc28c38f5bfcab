// The caller's line on a connected stream socket that the BBS handed down
// (its descriptor number in VLTRN_PORT=socket:N), speaking telnet.  The socket
// and its open file description stay the BBS's: no shutdown() (the caller
// must still be connected when the BBS takes the call back) and no change of
// the blocking mode that the BBS's own descriptor shares; every call asks for
// non-blocking service by itself instead.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>

#include "platform/buffered_line.h"
#include "platform/caller_line_kinds.h"
#include "platform/signals.h"
#include "platform/telnet_filter.h"

namespace platform {
namespace {

class SocketLine final : public BufferedLine {
 public:
  explicit SocketLine(int fd) : fd_(fd) {}
  ~SocketLine() override { Release(); }

  void SetSpeed(std::uint32_t) override {}

  void Send(std::string_view bytes) override {
    const std::string out = TelnetEscape(bytes);
    std::size_t done = 0;
    while (done < out.size() && !lost_ && !released_) {
      const ssize_t n = send(fd_, out.data() + done, out.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        // A caller who stopped reading must not hold up the end on a signal.
        if (TerminationSignal() != 0) return;
        pollfd p{fd_, POLLOUT, 0};
        if (poll(&p, 1, 1000) > 0 && (p.revents & (POLLERR | POLLHUP)) != 0) lost_ = true;
      } else {
        lost_ = true;  // EPIPE, ECONNRESET: the caller has gone
      }
    }
  }

  bool CarrierDetect() override {
    Fill();
    return !lost_;
  }

  // A socket has no modem lines; hanging up is the BBS's business.
  void SetDtr(bool) override {}

  // What was sent is the kernel's to deliver, also after our descriptor is closed.
  void Drain() override {}

  void Release() override {
    if (released_) return;
    released_ = true;
    close(fd_);  // our descriptor only: the BBS keeps its own and the connection
  }

  int WaitDescriptor() const override { return lost_ || released_ ? -1 : fd_; }

  // A module gets the connection itself, as socket doors do; the BBS owns the
  // socket, so the door cannot hang it up.
  int InputDescriptor() const override { return released_ ? -1 : fd_; }
  int OutputDescriptor() const override { return released_ ? -1 : fd_; }
  bool CanHangUp() const override { return false; }

 private:
  int ReceiveDescriptor() const override { return fd_; }

  // Takes what has arrived without waiting; notes a hang-up or a reset.
  void Fill() override {
    if (lost_ || released_) return;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) return;
      if ((p.revents & POLLIN) == 0) {
        if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) lost_ = true;
        return;
      }
      char chunk[512];
      const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) {
        std::string data;
        telnet_.Feed(std::string_view(chunk, static_cast<std::size_t>(n)), data);
        buffer_.insert(buffer_.end(), data.begin(), data.end());
        // On to EAGAIN: a close right behind the last keys is seen at once.
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return;
      } else {
        lost_ = true;  // 0: the caller closed the connection; ECONNRESET and the like
        return;
      }
    }
  }

  int fd_;
  TelnetFilter telnet_;
};

}  // namespace

std::unique_ptr<CallerLine> OpenSocketLine(std::string_view number, std::string* error) {
  const auto fail = [&](const std::string& why) -> std::unique_ptr<CallerLine> {
    if (error) *error = "socket:" + std::string(number) + ": " + why;
    return nullptr;
  };
  int fd = -1;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), fd);
  if (ec != std::errc() || end != number.data() + number.size() || fd < 0)
    return fail("not a descriptor number");
  struct stat st {};
  if (fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (!S_ISSOCK(st.st_mode)) return fail("not a socket");
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
    return fail("not a stream socket");
  sockaddr_storage peer{};
  socklen_t peerLength = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) return fail(std::strerror(errno));
  return std::make_unique<SocketLine>(fd);
}

}  // namespace platform
