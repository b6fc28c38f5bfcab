#pragma once
#include <array>
#include <string>
#include <vector>

// Written back at every end of the program once the caller's account is loaded:
// the BBS drop file and the sealed account, in one step; then BANKINFO.DAT is
// closed.
void SaveOnExit();
// Installs SaveOnExit as an exit procedure (it then runs before those installed earlier).
void InstallSaveOnExit();
// The call as it stands, written now as the exit writes it: the drop file
// with the caller's allowance and the sealed account, through VXJOURNL.DAT,
// so that a kill or an error at any instant leaves both saved or neither
// (the next start finishes or forgets it).  For a moment at which the
// account must be on file while the call goes on (a module that reads it),
// and for every early end.  Saved again later, it replaces what it saved.
void SaveCallNow();
// One-line bank messages (from, to, subject, line) that go to the message
// base with the next save of the call, in one step with it.
std::vector<std::array<std::string, 4>>& CallMessages();
