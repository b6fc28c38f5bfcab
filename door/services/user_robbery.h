#pragma once
// Robbing another user who opted in to user robbing: a share of the victim's
// banked time and KB moves to the caller, the victim's insurance may pay part
// of it back, and the victim learns of it through the bank's messages.
#include "door/services/combination_board.h"

void RobUser(const CombinationBoard& board);
