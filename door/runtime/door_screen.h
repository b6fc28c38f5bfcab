#pragma once
// Colour and cursor for the caller and the local screen together.
// Colours are PC colours 0..15 (backgrounds 0..7).

// Only when the caller has ANSI: the colour-table sequence.  No session check.
void SetForeground(int colour);
void SetBackground(int colour);
void SetColours(int foreground, int background);
// Remembers / sends again the local screen's current colour.
void SaveColour();
void RestoreColour();

// ESC[2J ESC[H for an ANSI caller, else a form feed.
void DoorClearScreen();
// Column 1..80, row 1..25.
void DoorGotoXY(int column, int row);
void DoorClrEol();
