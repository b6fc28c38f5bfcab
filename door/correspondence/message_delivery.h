#pragma once
// Shows the caller, once, every undelivered message of the bank's message base
// addressed to the caller's name (letter case ignored), then marks it deleted.
void DeliverMessages();
