#pragma once
// Per-call values of the door's main line.
#include <cstdint>
#include <string>

#include "common/dos_datetime.h"

struct CallState {
  std::string bbsPath;        // the BBS's drop and user files; ends in "/"
  std::string dataDirectory;  // the door program's own directory; ends in "/"
  int pauseMs = 1500;         // the standard pause
  bool maintenanceMode = false;
  bool newUser = false;
  bool quit = false;
  std::int64_t recordIndex = -1;   // the caller's record in BANKINFO.DAT
  DosDateTime passbookLastViewed;  // as loaded
};

extern CallState gCall;
