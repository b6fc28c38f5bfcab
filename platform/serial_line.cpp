// The caller's line on a terminal device or on the standard streams.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/buffered_line.h"
#include "platform/caller_line_kinds.h"

namespace platform {
namespace {

speed_t SpeedConstant(std::uint32_t baud) {
  switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
  }
}

// One descriptor to read from and one to write to (the same for a device).
class FdLine final : public BufferedLine {
 public:
  FdLine(int in, int out, bool ownsFds, bool modemLines) : in_(in), out_(out), owns_(ownsFds), modem_(modemLines) {
    if (isatty(in_) == 1 && tcgetattr(in_, &saved_) == 0) {
      haveSaved_ = true;
      // The last close must not lower DTR: the caller goes back to the BBS.
      saved_.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
      SetRawMode();
    }
  }
  ~FdLine() override { Release(); }

  void SetSpeed(std::uint32_t baud) override {
    const speed_t speed = SpeedConstant(baud);
    termios t{};
    if (speed == B0 || !haveSaved_ || tcgetattr(in_, &t) != 0) return;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    tcsetattr(in_, TCSANOW, &t);
  }

  bool CarrierDetect() override {
    Fill();
    if (lost_) return false;
    if (modem_) {
      int status = 0;
      if (ioctl(in_, TIOCMGET, &status) == 0) return (status & TIOCM_CAR) != 0;
    }
    return true;
  }

  void SetDtr(bool raised) override {
    int bits = TIOCM_DTR;
    if (modem_) ioctl(in_, raised ? TIOCMBIS : TIOCMBIC, &bits);
  }

  void Drain() override {
    if (!lost_ && isatty(out_) == 1) tcdrain(out_);
  }

  void Release() override {
    if (released_) return;
    released_ = true;
    if (haveSaved_) tcsetattr(in_, TCSANOW, &saved_);
    if (owns_) close(in_);
  }

  int WaitDescriptor() const override { return lost_ ? -1 : in_; }

  bool Suspend() override {
    if (released_) return false;
    bool ok = SetBlocking(true);
    if (haveSaved_) ok = tcsetattr(in_, TCSANOW, &saved_) == 0 && ok;
    return ok;
  }

  bool Resume() override {
    if (released_) return false;
    bool ok = SetBlocking(false);
    if (haveSaved_) ok = SetRawMode() && ok;
    return ok;
  }

  int InputDescriptor() const override { return released_ ? -1 : in_; }
  int OutputDescriptor() const override { return released_ ? -1 : out_; }
  bool CanHangUp() const override { return modem_; }

 private:
  ssize_t ReadSome(char* into, std::size_t size) override { return read(in_, into, size); }
  ssize_t WriteSome(const char* from, std::size_t size) override { return write(out_, from, size); }
  int ReceiveDescriptor() const override { return in_; }
  int SendDescriptor() const override { return out_; }
  bool SetRawMode() {
    termios raw = saved_;
    cfmakeraw(&raw);  // 8 data bits, no parity
    raw.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);  // one stop bit
    raw.c_cflag |= CREAD | CLOCAL;  // carrier is read from DCD, not signalled
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return tcsetattr(in_, TCSANOW, &raw) == 0;
  }

  // A device is opened non-blocking for the door; a child expects blocking reads.
  // The door's own standard streams are left as they were handed over.
  bool SetBlocking(bool blocking) {
    if (!owns_) return true;
    const int flags = fcntl(in_, F_GETFL);
    if (flags < 0) return false;
    const int wanted = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
    return fcntl(in_, F_SETFL, wanted) == 0;
  }

  int in_, out_;
  bool owns_;
  bool modem_;
  bool haveSaved_ = false;
  termios saved_{};
};

}  // namespace

std::unique_ptr<CallerLine> OpenDeviceLine(const std::string& device, std::string* error) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = device + ": " + std::strerror(errno);
    return nullptr;
  }
  if (isatty(fd) != 1) {
    if (error) *error = device + ": not a terminal device";
    close(fd);
    return nullptr;
  }
  // A serial port has modem lines; a pseudo-terminal has none (its carrier is
  // the other side keeping it open).
  int status = 0;
  const bool modemLines = ioctl(fd, TIOCMGET, &status) == 0;
  return std::make_unique<FdLine>(fd, fd, true, modemLines);
}

std::unique_ptr<CallerLine> OpenStdioLine(std::string* error) {
  if (fcntl(STDIN_FILENO, F_GETFL) < 0 || fcntl(STDOUT_FILENO, F_GETFL) < 0) {
    if (error) *error = "standard input or output is closed";
    return nullptr;
  }
  return std::make_unique<FdLine>(STDIN_FILENO, STDOUT_FILENO, false, false);
}

}  // namespace platform
