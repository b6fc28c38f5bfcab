// The caller's line on a connected stream socket that the BBS handed down
// (its descriptor number in VLTRN_PORT=socket:N, speaking telnet, or
// VLTRN_PORT=raw:N, the caller's bytes as they are).  The socket
// and its open file description stay the BBS's: no shutdown() (the caller
// must still be connected when the BBS takes the call back) and no change of
// the blocking mode that the BBS's own descriptor shares; every call asks for
// non-blocking service by itself instead.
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
#include "platform/telnet_filter.h"

namespace platform {
namespace {

class SocketLine final : public BufferedLine {
 public:
  SocketLine(int fd, SocketProtocol protocol) : fd_(fd), telnet_(protocol == SocketProtocol::kTelnet) {}
  ~SocketLine() override { Release(); }

  void SetSpeed(std::uint32_t) override {}

  void Send(std::string_view bytes) override {
    if (telnet_) BufferedLine::Send(TelnetEscape(bytes));
    else BufferedLine::Send(bytes);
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
  int SendDescriptor() const override { return fd_; }

  ssize_t ReadSome(char* into, std::size_t size) override { return recv(fd_, into, size, MSG_DONTWAIT); }
  ssize_t WriteSome(const char* from, std::size_t size) override {
    return send(fd_, from, size, MSG_DONTWAIT | MSG_NOSIGNAL);
  }
  void Take(std::string_view received) override {
    if (!telnet_) return BufferedLine::Take(received);
    std::string data;
    filter_.Feed(received, data);
    BufferedLine::Take(data);
  }

  int fd_;
  bool telnet_;
  TelnetFilter filter_;
};

}  // namespace

std::unique_ptr<CallerLine> OpenSocketLine(std::string_view number, SocketProtocol protocol, std::string* error) {
  const auto fail = [&](const std::string& why) -> std::unique_ptr<CallerLine> {
    if (error) *error = (protocol == SocketProtocol::kTelnet ? "socket:" : "raw:") + std::string(number) + ": " + why;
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
  return std::make_unique<SocketLine>(fd, protocol);
}

}  // namespace platform
