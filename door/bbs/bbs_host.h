#pragma once
// The BBS the door runs under, behind the one interface every caller of the
// BBS layer uses: the caller read at start, the way back written at the exit
// and at every early save, how far the call's allowance may move so that the
// host takes back all of it, and for the night whether its users can be asked.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "door/bbs/bbs_caller.h"
#include "door/runtime/session.h"

// The file through which the host takes the call's allowance back: where it
// goes and its whole new contents.  The caller places it (work file, rename).
struct WayBackFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

// Where the night learns which users a host still has when it has no user
// file of the DOS families: Synchronet's user base (user.tab), or a list of
// the current users' names, one a line, that the SysOp makes with the host's
// own tools.
struct HostUserSource {
  std::string path;
  bool userTab = false;
};

// How many minutes and KB may still leave the call for the bank (deposits,
// fees, fines, payments) and come into it from the bank (withdrawals, loans),
// from where the call stands now, so that the host takes back every one.
struct AllowanceRoom {
  std::int64_t minutesOut = 0;
  std::int64_t minutesIn = 0;
  std::int64_t kbOut = 0;
  std::int64_t kbIn = 0;
};
inline constexpr std::int64_t kRoomWithoutLimit = INT32_MAX;

class BbsHost {
 public:
  virtual ~BbsHost() = default;
  // For the status bar and messages: "RemoteAccess", "Synchronet", ...
  virtual std::string Name() const = 0;
  // At start: the caller from the host's drop file.  Refuses the start (the
  // program ends) when the file is missing, damaged or not this call's.
  virtual void ReadCaller(BbsCaller& caller) = 0;
  // What the door library takes in place of DORINFO; nullopt: it reads DORINFO.
  virtual std::optional<SessionDropInfo> Session(const BbsCaller& caller) const {
    (void)caller;
    return std::nullopt;
  }
  // Once the door library has read its own drop file: refuses a drop file that
  // disagrees with it.
  virtual void CheckAgainstSession() const {}
  // The way back for the call as `caller` stands; nullopt when the host has none.
  virtual std::optional<WayBackFile> WayBack(const BbsCaller& caller) const = 0;
  // The file WayBack writes (empty when none), to check before the visit starts.
  virtual std::string WayBackPath() const = 0;
  // False: the host takes nothing back, and every trade with the call's
  // allowance is closed.
  virtual bool TakesAllowanceBack() const { return true; }
  virtual AllowanceRoom Room(const BbsCaller& caller) const;
  // Why minutes may leave the call only up to `room`, for the deposit screen
  // (empty when the host sets no such bound): one row of the work area.
  virtual std::string MinutesOutNote(const BbsCaller& caller, std::int64_t room) const {
    (void)caller, (void)room;
    return {};
  }
  // The night: whether the host's user file can say which users still exist.
  virtual bool HasUserFile() const { return false; }
  // Without one: where the host's current users are listed; nullopt when
  // nowhere, and the night then removes no account.
  virtual std::optional<HostUserSource> NightUserSource() const { return std::nullopt; }
  // Whether the host still has the user of this name (and record number, 0
  // when unknown); nullopt when the host cannot say.
  virtual std::optional<bool> UserStillExists(const std::string& name, std::int32_t userNumber) const {
    (void)name, (void)userNumber;
    return std::nullopt;
  }
};

// From the configuration's bbsType: 1 to 3 the DOS families, 4 Synchronet,
// 5 any other host that writes DOOR32.SYS.  False for any other number.
bool SelectBbsHost(int bbsType);
bool BbsHostSelected();
// The selected host (the first family's when none was selected).
BbsHost& CurrentBbsHost();
// "set 1 (RemoteAccess) ... 5 (...)" for the message of a wrong bbsType.
std::string BbsTypeChoices();
