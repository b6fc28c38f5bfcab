/*
 * Defines the one per-call state shared by the bank code; recordIndex stays -1 until LoadAccount.
 */
#include "door/bank/call_state.h"

CallState gCall;
