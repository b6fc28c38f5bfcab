/*
 * Turns a COM port number and the environment into an open line. The device string picks the kind
 * of line, and the result is then wrapped for the caller's character set. An installed factory
 * replaces the choice of kind but not that wrapping.
 */
#include "platform/caller_line.h"

#include <cstdlib>

#include "platform/caller_line_kinds.h"
#include "platform/charset_line.h"

namespace platform {
namespace {

CallerLineFactory& Factory() {
  static CallerLineFactory factory;
  return factory;
}

constexpr std::string_view kSocketPrefix = "socket:";
constexpr std::string_view kRawPrefix = "raw:";

std::unique_ptr<CallerLine> OpenLineOfKind(int comPort, std::string* error) {
  if (Factory()) return Factory()(comPort);
  const std::string device = CallerLineDevice(comPort);
  // Only an exact "stdio" or one of the two prefixes is special; everything else is opened as a
  // device path. "socket:5" passes on just "5".
  if (device == "stdio") return OpenStdioLine(error);
  if (device.starts_with(kSocketPrefix))
    return OpenSocketLine(std::string_view(device).substr(kSocketPrefix.size()), SocketProtocol::kTelnet, error);
  if (device.starts_with(kRawPrefix))
    return OpenSocketLine(std::string_view(device).substr(kRawPrefix.size()), SocketProtocol::kRaw, error);
  return OpenDeviceLine(device, error);
}

}  // namespace

std::string CallerLineDevice(int comPort) {
  const char* port = std::getenv("VLTRN_PORT");
  if (port != nullptr && *port != '\0') return port;
  return "/dev/ttyS" + std::to_string(comPort - 1);
}

// Any port number would do: the setting overrides it, and the fallback path never equals "stdio".
bool CallerOnStdio() { return CallerLineDevice(1) == "stdio"; }

std::unique_ptr<CallerLine> OpenCallerLine(int comPort, std::string* error) {
  const auto charset = CallerCharsetSetting(error);
  // Checked before opening, so a bad setting leaves no device touched.
  if (!charset) return nullptr;
  return InCharset(OpenLineOfKind(comPort, error), *charset);
}

void SetCallerLineFactory(CallerLineFactory factory) { Factory() = std::move(factory); }

}  // namespace platform
