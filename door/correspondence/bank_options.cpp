/*
 * Shows the four choices in the work area and waits for a key: 1 to 4 hand over to one screen and
 * then leave, Enter goes back to the menu, and another key is ignored without redrawing the page.
 */
#include "door/correspondence/bank_options.h"

#include "door/correspondence/bank_rates.h"
#include "door/correspondence/passbook_viewer.h"
#include "door/correspondence/send_message.h"
#include "door/correspondence/user_list.h"
#include "door/runtime/key_input.h"
#include "door/runtime/work_area.h"
#include "door/services/service_screen.h"

void BankOptions() {
  ShowWorkPage(
      "Bank Options",
      "`B[`P1`B]`N Bank User List  `B[`P3`B]`N Send Message `|`B[`P2`B]`N View Passbook   `B[`P4`B]`N Bank Rates   "
      "`|`|Select: ");
  for (;;) {
    switch (DoorReadKey()) {
      case '1': UserList(); return;
      case '2': PassbookViewer(); return;
      case '3': SendMessage(); return;
      case '4': BankRatesInfo(); return;
      case key::kEnter: BackToMenu(); return;
      default: break;
    }
  }
}
