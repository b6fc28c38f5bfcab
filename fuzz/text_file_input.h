#pragma once
// The fuzz input as the lines of a text file, read the way the door reads its
// text files: written to a file in a temporary directory of the target's own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/record_file.h"

namespace fuzzinput {

inline std::vector<std::string> AsTextLines(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    char pattern[] = "/tmp/vx-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    return std::string(made);
  }();
  const std::string path = dir + "/INPUT.TXT";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  auto lines = platform::ReadTextLines(path);
  if (!lines) std::abort();
  return *lines;
}

}  // namespace fuzzinput
