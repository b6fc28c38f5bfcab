#pragma once
// The caller's line: the operations a door needs from a serial driver
// (initialise, set speed, send, receive, status with data waiting and carrier
// detect, DTR, drain, release).  Kinds on Linux:
//  - a terminal device: COMn opens $VLTRN_PORT, or /dev/ttyS<n-1> when it is
//    not set, raw 8N1.  On a serial port the carrier is DCD and DTR is driven
//    through the modem-control calls; on a pseudo-terminal the carrier is lost
//    when the other side hangs up;
//  - VLTRN_PORT=stdio: the caller is on standard input and output; the carrier
//    is lost at the end of input or on a broken pipe.  A terminal handed over
//    in cooked mode is put into raw mode and restored at Release;
//  - VLTRN_PORT=socket:N: a connected stream socket inherited as descriptor N,
//    the way BBS software hands a telnet caller to a socket door.  Telnet
//    commands are taken off the input, 255 is doubled on output; the carrier
//    is lost when the caller closes or resets the connection.  The socket
//    stays the BBS's: it is never shut down, so the caller is still connected
//    when the BBS takes the call back;
//  - VLTRN_PORT=raw:N: the same, on a socket whose bytes are the caller's own:
//    a BBS that speaks telnet with the client itself and hands the door the
//    data (its socket I/O for doors), or a socketpair.  Nothing is taken off
//    the input and nothing is doubled on output.
// Any of them may carry a UTF-8 caller (VLTRN_CHARSET=utf8, platform/charset_line.h).
// Local mode (COM0) has no line at all.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class CallerLine {
 public:
  virtual ~CallerLine() = default;
  // 8 data bits, no parity, 1 stop bit at `baud`; a speed the device does not
  // know leaves the speed as the BBS set it.
  virtual void SetSpeed(std::uint32_t baud) = 0;
  // Hands all bytes to the driver, waiting for room.  Bytes for a dropped line
  // are discarded (the carrier check then ends the session).
  virtual void Send(std::string_view bytes) = 0;
  // At least one received byte is waiting.
  virtual bool DataWaiting() = 0;
  // One received byte, waiting for it; -1 when the line has gone.
  virtual int Receive() = 0;
  virtual bool CarrierDetect() = 0;
  virtual void SetDtr(bool raised) = 0;
  // Waits until everything sent has been transmitted.
  virtual void Drain() = 0;
  // Gives the device back (DTR is left as it is, so the caller stays on: a
  // terminal device is left without hang-up on close).
  virtual void Release() = 0;
  // A descriptor that becomes readable when data arrives or the line drops,
  // for blocking waits; -1 when there is none (a fake).
  virtual int WaitDescriptor() const { return -1; }

  // For a child program that uses the line: Suspend puts the line back in the
  // mode the door found it in, Resume sets the door's mode again; false when
  // the line refuses.  Lines without a mode of their own accept both.
  virtual bool Suspend() { return true; }
  virtual bool Resume() { return true; }
  // The descriptors a child gets as standard input and output; -1 when the
  // line has none to hand over.
  virtual int InputDescriptor() const { return -1; }
  virtual int OutputDescriptor() const { return -1; }
  // False when dropping DTR cannot end the call (a pseudo-terminal, stdio).
  virtual bool CanHangUp() const { return true; }
};

// The device a COM port number opens: $VLTRN_PORT ("stdio", "socket:N",
// "raw:N" or a device path), or /dev/ttyS<n-1> when it is not set.
std::string CallerLineDevice(int comPort);
// True when VLTRN_PORT is "stdio": the caller is on the standard streams and
// the local console stays headless.
bool CallerOnStdio();

// Opens the line of COM port `comPort` (1..) in the caller's character set;
// nullptr when it cannot be opened or VLTRN_CHARSET is not understood, with the
// reason in `error`.  A test's factory is used in place of the kinds when set.
std::unique_ptr<CallerLine> OpenCallerLine(int comPort, std::string* error = nullptr);
using CallerLineFactory = std::function<std::unique_ptr<CallerLine>(int comPort)>;
// Replaces the opening of real devices (tests); an empty factory restores it.
void SetCallerLineFactory(CallerLineFactory factory);

}  // namespace platform
