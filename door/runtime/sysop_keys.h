#pragma once
// The SysOp's function keys at the local console that act on the call:
// F4 back to the BBS, F5 a beep, F6 disconnect, F7 line noise.  F8 (shell)
// and F10 (chat) have files of their own.
void ExitToBbs();       // F4
void BeepUser();        // F5
void DisconnectUser();  // F6
void SendLineNoise();   // F7
