#pragma once
// The bank's one full-screen page: title line, record box, balance column with
// the work area beside it, menu box and select line.

// Which wording each changeable menu item showed when it was last written.
struct MenuLabelState {
  bool timeLoanZero = true;
  bool timeBankedPositive = false;
  bool kbLoanZero = true;
  bool kbBankedPositive = false;
};
MenuLabelState& ShownMenuLabels();
// The conditions of gAccount that choose the wordings now.
MenuLabelState CurrentMenuLabels();

void DrawMainScreen();
// Rows 14..22; remembers the wordings drawn.
void DrawMenuBox();
// The logo in the work area; ends with the cursor at column 1.
void DrawLogo();
void ClearSelectLine();
void ShowSelectPrompt();

// Rows and columns of the page the menu writes to.
inline constexpr int kSelectRow = 21;
inline constexpr int kSelectColumn = 3;
