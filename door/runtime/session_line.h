#pragma once
// Inside the door runtime: the caller's line of this session and the end of
// a session on a terminating signal.
#include "platform/caller_line.h"

// nullptr in local mode and before InitLinkhaven opened the line.
platform::CallerLine* SessionLine();
// Ends the program when SIGHUP or SIGTERM arrived (not while it is ending).
void EndSessionOnSignal();
// Ends the program as the session check does when the caller's carrier is gone
// (with the carrier check on), whether or not the checks are suspended.
void EndSessionOnCarrierLoss();
// Drops the keys decoded from an earlier line (a new line starts afresh).
void ForgetCallerKeys();
