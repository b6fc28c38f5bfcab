#pragma once
// In a cross build the test programs run under qemu-user, which leaves an
// exec to the kernel: a program built for the target that a test starts
// (the door, VXSETUP, a fixture program) then goes through the emulator named
// at build time (VX_TEST_EMULATOR), with its argv[0] kept.  Elsewhere
// nothing changes.
#include <string>
#include <vector>

namespace harness {

// Turns `program` and `argv` (argv[0] as the program should see it) into what
// to exec.
void ThroughEmulator(std::string& program, std::vector<std::string>& argv);

}  // namespace harness
