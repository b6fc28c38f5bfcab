#pragma once
// A whole temporary installation for one test: a BBS directory with the drop
// files and a door directory with its own copy of the door program, VLTRN.CFG
// and the module directory.  Change the public members, call WriteFiles, start
// the door.
//
//   <root>/bbs/    DORINFO1.DEF, EXITINFO.BBS or EXITINFO.DAT, the user file, VLTRN.LOG
//   <root>/door/   VLTRN, VLTRN.CFG, MODULES/, the bank's data files
#include <memory>
#include <string>
#include <vector>

#include "common/records/bank_config.h"
#include "harness/bank_files.h"
#include "harness/bbs_files.h"
#include "harness/pty_program.h"
#include "harness/temp_dir.h"

namespace harness {

class DoorFixture {
 public:
  // family: the configured bbsType (1 RemoteAccess, 2 SuperBBS, 3 Concord).
  explicit DoorFixture(int family = 1, const std::string& program = "VLTRN");

  const std::string& BbsDir() const { return bbsDir_; }
  const std::string& DoorDir() const { return doorDir_; }
  const std::string& ProgramPath() const { return programPath_; }
  std::string DataFile(const std::string& name) const { return doorDir_ + name; }
  std::string BbsFile(const std::string& name) const { return bbsDir_ + name; }

  // The defaults of the door, with bbsType = family, the log in the BBS
  // directory and the module directory inside the door directory.
  BankConfig config;
  Dorinfo dorinfo;
  DropFields drop;
  int family;
  int node = 1;

  // VLTRN.CFG, DORINFO<node>.DEF and the drop file, from the members.
  void WriteFiles();

  // The door started as a BBS starts it: "-P<BBS directory>" and `extraArgs`,
  // from the door directory, the caller on a pseudo-terminal (COM1 in the
  // drop file), the local console on another.
  // From now on the door runs on a clock whose date is the one given (the
  // time of day runs as on the system's clock), so that what the test
  // expects does not depend on the day it runs.
  void RunOnDate(int year, int month, int day);

  LaunchOptions DoorLaunch(const std::vector<std::string>& extraArgs = {}) const;
  std::unique_ptr<PtyProgram> StartDoor(const std::vector<std::string>& extraArgs = {});
  std::unique_ptr<PtyProgram> Start(LaunchOptions options);

 private:
  TempDir root_;
  std::string bbsDir_;
  std::string doorDir_;
  std::string programPath_;
  std::string today_;  // YYYY-MM-DD for the dated door; empty for the system's date
};

}  // namespace harness
