#pragma once
// F8: the SysOp's shell on the local terminal while the caller waits.  The
// command interpreter is COMSPEC (split at its first special character),
// else SHELL, else /bin/sh.
void SysopDosShell();
