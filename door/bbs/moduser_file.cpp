#include "door/bbs/moduser_file.h"

#include <algorithm>

namespace {

// Held to an int whose negation is one too: the host negates a negative change.
std::int64_t ToInt32(std::int64_t value) { return std::clamp<std::int64_t>(value, -INT32_MAX, INT32_MAX); }

}  // namespace

std::string EncodeModUser(const ModUserChange& change) {
  std::string text = std::to_string(ToInt32(change.creditBytes)) + "\r\n";
  for (int line = 2; line <= 8; ++line) text += "\r\n";
  text += std::to_string(ToInt32(change.minutes)) + "\r\n";
  if (change.dayMinutes) {
    for (int line = 10; line <= 17; ++line) text += "\r\n";
    text += std::to_string(ToInt32(*change.dayMinutes)) + "\r\n";
  }
  return text;
}
