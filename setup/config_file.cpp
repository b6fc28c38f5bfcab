/*
 * Locates, reads and replaces the configuration file as plain bytes. Size is the only property of
 * the content checked here; decoding is left to the callers.
 */
#include "setup/config_file.h"

#include "common/records/bank_config.h"
#include "platform/paths.h"
#include "platform/record_file.h"

std::string ConfigPathIn(const std::string& dir) { return platform::ResolveFile(dir, kConfigFileName); }

std::optional<std::vector<std::uint8_t>> ReadConfigFile(const std::string& path, std::ostream& err) {
  if (!platform::FileExists(path)) {
    err << "VXSETUP: " << path << " not found (VXSETUP init writes one)\n";
    return std::nullopt;
  }
  auto bytes = platform::ReadWholeFile(path);
  if (!bytes) {
    err << "VXSETUP: " << path << " cannot be read\n";
    return std::nullopt;
  }
  // Only a short file is refused: a longer one is returned with its extra bytes, so a caller that
  // writes the vector back keeps them.
  if (bytes->size() < BankConfig::kSize) {
    err << "VXSETUP: " << path << " is " << bytes->size() << " bytes long, shorter than the " << BankConfig::kSize
        << " of a configuration record; it is damaged or not a VLTRN.CFG (VXSETUP init --force writes a new one)\n";
    return std::nullopt;
  }
  return bytes;
}

void WriteConfigFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  platform::WriteFileAtomically(path, bytes);
}
