/*
 * Defines the one session record that the runtime's functions share.
 */
#include "door/runtime/door_session.h"

DoorSession gSession;
