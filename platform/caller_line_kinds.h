#pragma once
// The Linux kinds of caller line, made by OpenCallerLine.
#include <memory>
#include <string>

#include "platform/caller_line.h"

namespace platform {

// A terminal device: a serial port or a pseudo-terminal.
std::unique_ptr<CallerLine> OpenDeviceLine(const std::string& device, std::string* error);
// The standard streams.
std::unique_ptr<CallerLine> OpenStdioLine(std::string* error);

}  // namespace platform
