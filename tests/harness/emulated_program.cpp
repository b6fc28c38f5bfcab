#include "harness/emulated_program.h"

#include <fstream>

namespace harness {
#ifdef VX_TEST_EMULATOR
namespace {

// The ELF machine field of a file; -1 for anything else.
int MachineOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char header[20] = {};
  if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return -1;
  if (header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F') return -1;
  return header[18] | (header[19] << 8);  // little-endian targets
}

}  // namespace
#endif

void ThroughEmulator([[maybe_unused]] std::string& program, [[maybe_unused]] std::vector<std::string>& argv) {
#ifdef VX_TEST_EMULATOR
  // A program of the target is one of the build's own machine.
  static const int target = MachineOf(VX_BIN_DIR "/VLTRN");
  if (target < 0 || MachineOf(program) != target) return;
  std::vector<std::string> emulated{VX_TEST_EMULATOR, "-0", argv.empty() ? program : argv[0], program};
  if (argv.size() > 1) emulated.insert(emulated.end(), argv.begin() + 1, argv.end());
  argv = std::move(emulated);
  program = VX_TEST_EMULATOR;
#endif
}

}  // namespace harness
