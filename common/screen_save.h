#pragma once
// Saving and restoring the whole local text screen (cells, cursor, colour and
// window), and the cursor's visibility.  Used around the start of the door
// library and by the datafile manager's screens.  Saves nest: each restore
// takes the latest.

void SaveScreen();
// Restores the latest save; the window becomes the whole screen.  Nothing
// happens when there is no save.
void RestoreScreen();
void HideCursor();
void ShowCursor();
