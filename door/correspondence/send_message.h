#pragma once
// A message from the caller to another user of the bank, written with the
// page editor in the work area and delivered at the recipient's next entry.
void SendMessage();
