/*
 * Lays out a temporary pair of BBS and door directories, fills it from the fixture's public
 * members and launches the door in it. The constructor creates the directories, installs the
 * program and sets the paths, but the configuration and drop files are written only by WriteFiles,
 * so members changed later need another call before the start.
 */
#include "harness/door_fixture.h"

#include <cstdio>

namespace harness {

DoorFixture::DoorFixture(int bbsFamily, const std::string& program) : config(DefaultConfig()), family(bbsFamily) {
  bbsDir_ = MakeDirectory(root_.File("bbs"));
  doorDir_ = MakeDirectory(root_.File("door"));
  MakeDirectory(doorDir_ + "MODULES");
  programPath_ = InstallProgram(doorDir_, program);
  config.bbsType = static_cast<std::uint8_t>(family);
  config.logPath = bbsDir_ + "VLTRN.LOG";
  config.modulesPath = doorDir_ + "MODULES";
}

void DoorFixture::WriteFiles() {
  WriteConfig(doorDir_, config);
  WriteDorinfo(bbsDir_, dorinfo, node);
  WriteDropFile(bbsDir_, family, drop);
}

void DoorFixture::RunOnDate(int year, int month, int day) {
  // Under the name of the program it replaces: the door finds its directory by it.
  const std::string name = programPath_.substr(doorDir_.size());
  programPath_ = InstallProgram(doorDir_, "vx_dated_door", name);
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
  today_ = date;
}

LaunchOptions DoorFixture::DoorLaunch(const std::vector<std::string>& extraArgs) const {
  LaunchOptions o;
  o.program = programPath_;
  // Options built before RunOnDate carry neither the dated program nor its date. RunOnDate(1999,
  // 3, 7) gives VX_TODAY=1999-03-07 here.
  if (!today_.empty()) o.env["VX_TODAY"] = today_;
  o.args.push_back("-P" + bbsDir_);
  o.args.insert(o.args.end(), extraArgs.begin(), extraArgs.end());
  o.workingDirectory = doorDir_;
  return o;
}

std::unique_ptr<PtyProgram> DoorFixture::StartDoor(const std::vector<std::string>& extraArgs) {
  return Start(DoorLaunch(extraArgs));
}

std::unique_ptr<PtyProgram> DoorFixture::Start(LaunchOptions options) {
  return std::make_unique<PtyProgram>(std::move(options));
}

}  // namespace harness
