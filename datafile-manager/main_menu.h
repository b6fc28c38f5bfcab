#pragma once
// The manager's main screen and menu: Up and Down choose an editor, Enter runs
// it, Esc ends the program.
namespace dfm {

void DrawMainScreen();
void RunMainMenu();

}  // namespace dfm
