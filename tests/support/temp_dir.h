#pragma once
// The harness's temporary directory and file helpers in the short forms the
// file-format tests use.
#include <cstdint>
#include <string>
#include <vector>

#include "harness/temp_dir.h"

namespace testsupport {

class TempDir : public harness::TempDir {
 public:
  std::string operator/(const std::string& name) const { return File(name); }
};

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  harness::WriteFileBytes(path, bytes);
}
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  return harness::ReadFileBytes(path).value_or(std::vector<std::uint8_t>{});
}
inline std::string ReadText(const std::string& path) { return harness::ReadFileText(path).value_or(""); }

}  // namespace testsupport
