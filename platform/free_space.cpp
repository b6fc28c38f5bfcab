/*
 * Answers from the installed probe when there is one, otherwise from statvfs.
 */
#include "platform/free_space.h"

#include <sys/statvfs.h>

#include <utility>

namespace platform {
namespace {

FreeSpaceProbe& Probe() {
  static FreeSpaceProbe probe;
  return probe;
}

}  // namespace

std::optional<std::uint64_t> FreeBytes(const std::string& dir) {
  if (Probe()) return Probe()(dir);
  struct statvfs fs {};
  if (::statvfs(dir.empty() ? "." : dir.c_str(), &fs) != 0) return std::nullopt;
  // f_bavail counts units of f_frsize, not of f_bsize; both are widened first so the product is
  // formed in 64 bits.
  return static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize);
}

void SetFreeSpaceProbe(FreeSpaceProbe probe) { Probe() = std::move(probe); }

}  // namespace platform
