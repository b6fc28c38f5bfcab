/*
 * Holds the one selected BBS family for the run and maps a family to its display name and file
 * names.
 */
#include "door/bbs/bbs_family.h"

namespace {

BbsFamily currentFamily = BbsFamily::None;

}  // namespace

void SelectBbsFamily(int bbsType) {
  // The range test comes before the cast, so a bbsType of 4 or -1 becomes None, which
  // RunStartupCommon refuses.
  currentFamily = bbsType >= 1 && bbsType <= 3 ? static_cast<BbsFamily>(bbsType) : BbsFamily::None;
}

BbsFamily CurrentBbsFamily() { return currentFamily; }

std::string BbsFamilyName(BbsFamily family) {
  switch (family) {
    case BbsFamily::RemoteAccess: return "RemoteAccess";
    case BbsFamily::SuperBbs: return "SuperBBS";
    case BbsFamily::Concord: return "Concord";
    case BbsFamily::None: break;
  }
  return {};
}

std::string DropFileName(BbsFamily family) {
  switch (family) {
    case BbsFamily::RemoteAccess:
    case BbsFamily::SuperBbs: return "EXITINFO.BBS";
    case BbsFamily::Concord: return "EXITINFO.DAT";
    case BbsFamily::None: break;
  }
  // None yields an empty name; ReadDropFile and WriteDropFile return before asking for it.
  return {};
}

std::string UserFileName(BbsFamily family) {
  switch (family) {
    case BbsFamily::RemoteAccess:
    case BbsFamily::SuperBbs: return "USERS.BBS";
    case BbsFamily::Concord: return "USERINFO.DAT";
    case BbsFamily::None: break;
  }
  return {};
}
