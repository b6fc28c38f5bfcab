#pragma once
// Message-base fixtures: a message of one line, its text appended to the text
// file's bytes as the message base stores a line (its length, then its
// characters) and the header pointed at it.  Free of the test framework, so
// that the benchmarks build their banks the same way.
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/records/message_header.h"

namespace testsupport {

inline void AppendOneLineMessage(std::vector<std::uint8_t>& text, MessageHeader& header, std::string_view line) {
  header.textOffset = static_cast<std::int32_t>(text.size());
  header.textLength = static_cast<std::int32_t>(line.size() + 1);
  text.push_back(static_cast<std::uint8_t>(line.size()));
  text.insert(text.end(), line.begin(), line.end());
}

}  // namespace testsupport
