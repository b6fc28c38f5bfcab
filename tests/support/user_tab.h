#pragma once
// One record of Synchronet's user base (data/user/user.tab) as the host
// writes it: fields joined by TABs (1 the alias, 16 the misc flags in hex),
// padded with TABs to 999 bytes, then LF.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::uint8_t> UserTabRecordOf(const std::string& alias, const std::string& misc) {
  std::string fields = "\t" + alias;  // field 0, the number, left empty
  for (int field = 2; field <= 16; ++field) fields += field == 16 ? "\t" + misc : "\tx" + std::to_string(field);
  fields += "\t50\t";  // more fields after the flags
  fields.resize(999, '\t');
  fields += '\n';
  return std::vector<std::uint8_t>(fields.begin(), fields.end());
}

}  // namespace testsupport
