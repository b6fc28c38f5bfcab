#pragma once
// A host that writes DOOR32.SYS: the caller and the door library's session
// come from it.  The caller's line is the one VLTRN_PORT names, never lines 1
// and 2 (hosts write 0 there for a door on standard input and output).
#include <string>

#include "door/bbs/bbs_host.h"
#include "door/bbs/door32_file.h"

class Door32Host : public BbsHost {
 public:
  std::string Name() const override { return "DOOR32.SYS"; }
  void ReadCaller(BbsCaller& caller) override;
  std::optional<SessionDropInfo> Session(const BbsCaller& caller) const override;
  // No way back: nothing is written into the host's files.
  std::optional<WayBackFile> WayBack(const BbsCaller& caller) const override {
    (void)caller;
    return std::nullopt;
  }
  std::string WayBackPath() const override { return {}; }
  bool TakesAllowanceBack() const override { return false; }
  AllowanceRoom Room(const BbsCaller& caller) const override {
    (void)caller;
    return {};
  }
  // The list of names that -USERS= names, if any.
  std::optional<HostUserSource> NightUserSource() const override;

 protected:
  const std::string& DropFilePath() const { return path_; }

 private:
  std::string path_;
  Door32Caller door32_;
};

// The host's drop file: the path -DROPFILE= names, else DOOR32.SYS in the
// BBS path in any letter case.
std::string Door32Path();
