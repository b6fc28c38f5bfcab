/*
 * Supplies a bank configuration holding the door's own defaults and writes a given one out as a
 * file of one encoded record.
 */
#include "harness/bank_files.h"

#include "door/bank/config.h"

namespace harness {

BankConfig DefaultConfig() {
  BankConfig config;
  SetConfigDefaults(config);
  return config;
}

std::string WriteConfig(const std::string& dir, const BankConfig& config) {
  const std::string path = dir + "VLTRN.CFG";
  WriteRecords(path, std::vector<BankConfig>{config});
  return path;
}

}  // namespace harness
