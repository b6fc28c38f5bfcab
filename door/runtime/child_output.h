#pragma once
// Before another program takes over a screen or the line: everything the
// door wrote has gone out, to the caller and to the local terminal.
void SendPendingOutput();
