// Synchronet (bbsType 4): DOOR32.SYS in, MODUSER.DAT back.  Synchronet takes
// only changes of the minute bank and of the credits back from a door, so
// the call's movements leave as those changes, counted from the start of the
// call: an early save and the exit write the same file with the running total.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/text.h"
#include "door/bank/call_state.h"
#include "door/bbs/bbs_errors.h"
#include "door/bbs/door32_host.h"
#include "door/bbs/host_switches.h"
#include "door/bbs/hosts.h"
#include "door/bbs/moduser_file.h"
#include "platform/paths.h"
#include "platform/record_file.h"

namespace {

constexpr std::int64_t kBytesPerKb = 1024;

class SynchronetHost final : public Door32Host {
 public:
  std::string Name() const override { return "Synchronet"; }

  void ReadCaller(BbsCaller& caller) override {
    Door32Host::ReadCaller(caller);
    credits_ = SwitchCount(kCreditsSwitch).value_or(0);
    if (const auto token = SwitchValue(kDayTimeSwitch)) {
      // Only the wrapper that charges the day's time may ask for it: without
      // it the minutes would leave the call and be charged nowhere.
      const std::string tokenPath = platform::ResolveFile(platform::DirectoryOf(DropFilePath()), kDayTimeTokenFile);
      const auto held = platform::ReadTextLines(tokenPath);
      if (token->empty() || !held || held->empty() || Trim((*held)[0]) != Trim(*token))
        ReportErrorText("Error: -" + std::string(kDayTimeSwitch) + " is for vltrn.js, which charges the day's "
                        "time; " + tokenPath + " does not hold its token.  Run the door through vltrn.js or "
                        "without -" + kDayTimeSwitch);
      dayTime_ = true;
    }
    minuteBank_ = SwitchCount(kTimeBankSwitch).value_or(0);
    // KB left is the credits in whole KB.
    caller.kbLeft = caller.kbAtStart = static_cast<std::int32_t>(std::min<std::int64_t>(credits_ / kBytesPerKb, INT32_MAX));
  }

  std::optional<WayBackFile> WayBack(const BbsCaller& caller) const override {
    ModUserChange change{CreditChange(caller), caller.minutesIntoCall, std::nullopt};
    if (dayTime_) {
      // Minutes into the call go to the minute bank, minutes out of it to the day.
      change.minutes = std::max<std::int64_t>(0, caller.minutesIntoCall);
      change.dayMinutes = std::max<std::int64_t>(0, -caller.minutesIntoCall);
    }
    const std::string text = EncodeModUser(change);
    return WayBackFile{WayBackPath(), std::vector<std::uint8_t>(text.begin(), text.end())};
  }

  std::string WayBackPath() const override {
    return platform::ResolveFile(platform::DirectoryOf(DropFilePath()), kModUserFileName);
  }

  bool TakesAllowanceBack() const override { return true; }

  // Its user base, user.tab: where -USERS= names it, else where Synchronet
  // keeps it, data/user/ beside the node directories.
  std::optional<HostUserSource> NightUserSource() const override {
    if (const auto named = SwitchValue(kUsersSwitch); named && !Trim(*named).empty())
      return HostUserSource{platform::ResolvePath(platform::NormaliseSeparators(Trim(*named))), true};
    return HostUserSource{platform::ResolvePath(gCall.bbsPath + "../data/user/user.tab"), true};
  }

  AllowanceRoom Room(const BbsCaller& caller) const override {
    AllowanceRoom room;
    // The minute bank never goes below 0: no more may leave than it holds
    // with what the call has taken in, nor any from an "unlimited" figure.
    room.minutesOut = caller.minutesUnlimited ? 0
                      : dayTime_          ? kRoomWithoutLimit
                                          : std::max<std::int64_t>(0, minuteBank_ + caller.minutesIntoCall);
    room.minutesIn = std::max<std::int64_t>(0, INT32_MAX - minuteBank_ - caller.minutesIntoCall);
    room.kbOut = std::max<std::int64_t>(0, caller.kbLeft);
    // Synchronet reads the credit change into a 32-bit int.
    room.kbIn = std::max<std::int64_t>(0, (INT32_MAX - CreditChange(caller)) / kBytesPerKb);
    return room;
  }

  std::string MinutesOutNote(const BbsCaller& caller, std::int64_t room) const override {
    // One row of the work area: the amount field keeps its place.
    if (caller.minutesUnlimited) return "`NYour BBS time has no count to bank.";
    return room <= 0 ? "`NYour BBS minute bank is empty." : "`NFrom your BBS minute bank only.";
  }

 private:
  std::int64_t CreditChange(const BbsCaller& caller) const {
    return (std::int64_t{caller.kbLeft} - caller.kbAtStart) * kBytesPerKb;
  }

  std::int64_t credits_ = 0;
  std::int64_t minuteBank_ = 0;
  bool dayTime_ = false;
};

}  // namespace

std::unique_ptr<BbsHost> MakeSynchronetHost() { return std::make_unique<SynchronetHost>(); }
