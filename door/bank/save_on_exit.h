#pragma once
// Written back at every end of the program once the caller's account is loaded:
// first the BBS drop file, then the sealed account; then BANKINFO.DAT is closed.
void SaveOnExit();
// Installs SaveOnExit as an exit procedure (it then runs before those installed earlier).
void InstallSaveOnExit();
