#pragma once
// The Linux kinds of caller line, made by OpenCallerLine.
#include <memory>
#include <string>
#include <string_view>

#include "platform/caller_line.h"

namespace platform {

// A terminal device: a serial port or a pseudo-terminal.
std::unique_ptr<CallerLine> OpenDeviceLine(const std::string& device, std::string* error);
// The standard streams.
std::unique_ptr<CallerLine> OpenStdioLine(std::string* error);
// What an inherited socket carries: a telnet stream, or the caller's bytes as
// they are (the BBS speaks telnet with the client itself).
enum class SocketProtocol { kTelnet, kRaw };
// An inherited, connected stream socket; `number` is its descriptor.
std::unique_ptr<CallerLine> OpenSocketLine(std::string_view number, SocketProtocol protocol, std::string* error);

}  // namespace platform
