#pragma once
// Repainting part of the caller's screen from the local screen, which is a
// faithful copy of it.  Bounds of SaveRegion, RedrawRegion and BlankRegion
// include both ends (column..column + width, row..row + height); the chat
// pair excludes the far ends.

void SaveRegion(int column, int row, int width, int height);
void RedrawRegion(int column, int row, int width, int height);
void BlankRegion(int column, int row, int width, int height);
void SaveChatRegion(int column, int row, int width, int height);
void RedrawChatRegion(int column, int row, int width, int height);
