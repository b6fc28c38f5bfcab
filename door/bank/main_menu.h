#pragma once
// The main menu: one key, one operation, until the caller quits or a quick
// deposit ends the visit.
void MainMenu();
// The quit question in the work area; true when the caller answered Y.
bool AskQuit();
