/*
 * Holds the one host object through which the BBS layer is reached. SelectBbsHost builds it from
 * the configured number and CurrentBbsHost hands out a reference, which a later selection leaves
 * dangling.
 */
#include "door/bbs/bbs_host.h"

#include <memory>

#include "door/bbs/bbs_family.h"
#include "door/bbs/hosts.h"

namespace {

std::unique_ptr<BbsHost> current;

}  // namespace

AllowanceRoom BbsHost::Room(const BbsCaller& caller) const {
  (void)caller;
  return {kRoomWithoutLimit, kRoomWithoutLimit, kRoomWithoutLimit, kRoomWithoutLimit};
}

bool SelectBbsHost(int bbsType) {
  SelectBbsFamily(bbsType);
  // An unknown number such as 7 stores null, so an earlier host is dropped too.
  current = MakeBbsHost(bbsType);
  return current != nullptr;
}

bool BbsHostSelected() { return current != nullptr; }

BbsHost& CurrentBbsHost() {
  if (current) return *current;
  // Kept apart from `current`, so BbsHostSelected stays false while this one is in use.
  static const std::unique_ptr<BbsHost> fallback = MakeBbsHost(1);
  return *fallback;
}

std::string BbsTypeChoices() {
  return "set 1 (RemoteAccess), 2 (SuperBBS), 3 (Concord), 4 (Synchronet, DOOR32.SYS) or 5 (another host that "
         "writes DOOR32.SYS)";
}

std::unique_ptr<BbsHost> MakeBbsHost(int bbsType) {
  switch (bbsType) {
    case 1: return MakeRemoteAccessHost();
    case 2: return MakeSuperBbsHost();
    case 3: return MakeConcordHost();
    case 4: return MakeSynchronetHost();
    case 5: return MakeDoor32Host();
    default: return nullptr;
  }
}
