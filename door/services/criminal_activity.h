#pragma once
// Key A of the main menu: the robbery game.  One chance in six to rob the
// bank or another user; a caught robber is sent back to the BBS at once.
void CriminalActivity();
