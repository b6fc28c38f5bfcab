#pragma once
// The three BBS families whose drop and user files the bank reads and changes.
#include <string>

enum class BbsFamily { None = 0, RemoteAccess = 1, SuperBbs = 2, Concord = 3 };

// Selected at start-up from the configuration's bbsType.
void SelectBbsFamily(int bbsType);
BbsFamily CurrentBbsFamily();
std::string BbsFamilyName(BbsFamily family);  // "RemoteAccess", "SuperBBS", "Concord"
std::string DropFileName(BbsFamily family);   // EXITINFO.BBS or EXITINFO.DAT
std::string UserFileName(BbsFamily family);   // USERS.BBS or USERINFO.DAT
