#include <memory>
#include <string>

#include "platform/caller_line.h"

namespace platform {

std::unique_ptr<CallerLine> OpenDeviceLine(const std::string& device, std::string* error) {
  if (error) *error = "cannot open " + device;
  return nullptr;
}

std::unique_ptr<CallerLine> OpenStdioLine(std::string* error) {
  if (error) *error = "standard streams not supported yet";
  return nullptr;
}

}  // namespace platform
