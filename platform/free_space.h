#pragma once
// Free space on a file system, for a run that must know before it starts
// that its work files will fit.  Tests put in a stand-in figure.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Bytes that may still be written on the file system of `dir` (the blocks an
// ordinary writer may use); nullopt when the system cannot say.
std::optional<std::uint64_t> FreeBytes(const std::string& dir);

using FreeSpaceProbe = std::function<std::optional<std::uint64_t>(const std::string& dir)>;
// Replaces the system's figure (an empty probe puts it back).
void SetFreeSpaceProbe(FreeSpaceProbe probe);

}  // namespace platform
