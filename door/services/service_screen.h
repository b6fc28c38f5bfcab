#pragma once
// The work-area dialogue shared by the bank's services: pages, refusals, the
// amount question and the way back to the main menu.
#include <cstdint>
#include <string>

// Shows the question and reads the amount.  False when the caller entered
// nothing; `typed` is the text as entered (for the log).  The field's
// background stays set until EndAmountDialogue.
bool AskAmount(const std::string& title, const std::string& prompt, std::int32_t maximum, std::string& typed,
               std::int32_t& amount);
// Balance column, work area cleared, logo and select prompt: the way back to
// the main menu.
void BackToMenu();
// The field's background off, then BackToMenu.
void EndAmountDialogue();
// Moves minutes out of the call (negative: into it) and updates the shown time.
void TakeMinutesFromCall(std::int32_t minutes);
// On a host that takes nothing back: the trade's one closed line, then the
// menu; true.  False, with nothing shown, where the trade is open.
bool RefusedAsClosed(const std::string& title);

// Work area cleared, then the title and the text.
void ShowWorkPage(const std::string& title, const std::string& text);
// A page the caller reads and passes with any key.
void ShowWorkNotice(const std::string& title, const std::string& text);
// A refusal: the page for the standard pause.
void ShowWorkRefusal(const std::string& title, const std::string& text);
// A question at the start of the select line (row 21).
void AskOnSelectLine(const std::string& text);
// One key, upper-cased (a..z).
char ReadUpperKey();
