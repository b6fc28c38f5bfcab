#pragma once
// The hosts of the three DOS families: their exit-information drop file is
// read at start and, rewritten, is their way back.  A drop file is accepted
// when it is long enough for every field the bank reads and writes; it is
// written back at its own length, every other byte unchanged.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "door/bbs/bbs_family.h"
#include "door/bbs/bbs_host.h"

class ExitInfoHost : public BbsHost {
 public:
  explicit ExitInfoHost(BbsFamily family) : family_(family) {}
  std::string Name() const override { return BbsFamilyName(family_); }
  void ReadCaller(BbsCaller& caller) override;
  // Re-reads the drop file and applies the caller to it.  The same caller
  // gives the same file: the counters the first family adds to are taken as
  // they were at the start.
  std::optional<WayBackFile> WayBack(const BbsCaller& caller) const override;
  std::string WayBackPath() const override;
  bool HasUserFile() const override { return true; }
  std::optional<bool> UserStillExists(const std::string& name, std::int32_t userNumber) const override;

 protected:
  // The bytes the family's drop file must hold: up to the end of the last
  // field the bank reads or writes.
  virtual std::size_t NeededSize() const = 0;
  virtual void Decode(std::span<const std::uint8_t> bytes, BbsCaller& caller) const = 0;
  virtual void Encode(std::span<std::uint8_t> bytes, const BbsCaller& caller) const = 0;
  // The drop file's bytes; missing: error 102; too short: a clear error
  // naming the file and both sizes.
  WayBackFile Load() const;

 private:
  BbsFamily family_;
};

// An LString of `capacity` characters at `offset`.
std::string DropFileText(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t capacity);

// The size of the EXITINFO.BBS that Synchronet writes beside its DORINFO1.DEF
// and never reads minutes or KB back from.
inline constexpr std::size_t kSynchronetExitInfoSize = 903;
// The start refusal of a drop file its host will not read back.
[[noreturn]] void RefuseUnreadDropFile(const std::string& path, const std::string& why);
