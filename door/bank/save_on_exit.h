#pragma once
// Written back at every end of the program once the caller's account is loaded:
// first the BBS drop file, then the sealed account; then BANKINFO.DAT is closed.
void SaveOnExit();
// Installs SaveOnExit as an exit procedure (it then runs before those installed earlier).
void InstallSaveOnExit();
// The call as it stands, written now as the exit writes it: the drop file
// with the caller's allowance, then the sealed account, synced.  For a
// moment at which the account must be on file while the call goes on (a
// module that reads it), so that a kill then finds both files agreeing.
void SaveCallNow();
