#pragma once
// Main-menu keys 5 and 6: a cheque in minutes or KB to another bank user,
// drawn and filled in on the screen.  The amount leaves the writer's balance
// at once; the payee receives it at the next entry (cheque_delivery.h).
#include <cstdint>

#include "door/correspondence/cheque_rules.h"

// currency: kChequeMinutes (key 5) or kChequeKb (key 6).
void WriteCheque(std::uint8_t currency);
