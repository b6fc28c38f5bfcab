/*
 * Draws the menu screen once, then loops: highlight the chosen item, wait for a key, act on it. An
 * editor runs inside that loop between SaveScreen and RestoreScreen, so the frame and background
 * are not drawn again when it ends. Esc leaves the loop and clears the screen.
 */
#include "datafile-manager/main_menu.h"

#include <array>
#include <string>

#include "common/cp437.h"
#include "common/screen_save.h"
#include "common/version.h"
#include "datafile-manager/bank_hold.h"
#include "datafile-manager/editors.h"
#include "datafile-manager/screen_kit.h"

namespace dfm {
namespace {

struct MenuItem {
  const char* text;
  void (*run)();
};

// The order here is the order on the screen. Four texts of 20 characters fill the inside of the 22
// by 6 box exactly, so another item needs a taller box in DrawMainScreen.
constexpr std::array<MenuItem, 4> kItems = {{
    {" User Editor        ", UserEditor},
    {" Investment Editor  ", InvestmentEditor},
    {" Cheque Editor      ", ChequeEditor},
    {" Message Viewer     ", MessageViewer},
}};

void DrawItems(std::size_t selected) {
  for (std::size_t i = 0; i < kItems.size(); ++i)
    PutText(30, 11 + static_cast<int>(i), kItems[i].text, i == selected ? kAttrSelected : kAttrBright);
}

}  // namespace

void DrawMainScreen() {
  platform::TextScreen& s = Screen();
  s.SetWindow(1, 1, 80, 25);
  s.SetAttribute(kAttrNormal);
  s.ClearWindow();
  PutText(1, 1, " Vaulteron Datafile Manager                      ", kAttrBright);
  PutRepeat(1, 2, 79, cp437::kHLine, kAttrFrame);
  for (int row = 3; row <= 23; ++row) PutRepeat(1, row, 79, cp437::kLightShade, kAttrNormal);
  PutRepeat(1, 24, 79, cp437::kHLine, kAttrFrame);
  WriteKeyHelp(" ^Up^/^Down^ Move" + std::string(49, ' ') + ProductTitle() + " ");
  DrawBox(29, 10, 22, 6);
}

void RunMainMenu() {
  DrawMainScreen();
  std::size_t selected = 0;
  for (;;) {
    DrawItems(selected);
    PlaceCursor(30, 11 + static_cast<int>(selected));
    HideTheCursor();
    const Key key = ReadKey();
    ShowTheCursor();
    // The test against 0 comes before the decrement because `selected` is unsigned and would wrap
    // to a huge index. The ends do not join: Down on item 3 stays there.
    if (key.IsScan(kScanUp) && selected > 0) --selected;
    if (key.IsScan(kScanDown) && selected + 1 < kItems.size()) ++selected;
    if (key.Is(kEnter)) {
      SaveScreen();
      {
        // The bank is held only while an editor is open: at the menu the
        // manager keeps no caller out.
        const BankHold hold;
        kItems[selected].run();
      }
      RestoreScreen();
    }
    if (key.Is(kEsc)) break;
  }
  platform::TextScreen& s = Screen();
  s.SetWindow(1, 1, 80, 25);
  s.SetAttribute(kAttrNormal);
  s.ClearWindow();
}

}  // namespace dfm
