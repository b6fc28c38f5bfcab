// The list browser's guards before it changes a file: the manager must hold
// the bank, the SysOp must say yes to a delete, and the record in the file
// must still be the one the list shows.
#include "common/lstring.h"
#include "common/text.h"
#include "datafile-manager/bank_hold.h"
#include "datafile-manager/list_browser.h"
#include "datafile-manager/screen_kit.h"

namespace dfm {

void ListBrowser::Notice(const std::string& text) {
  ShowBottomMessage(CutText(text, 80));
  PutRepeat(1, 25, 80, ' ', kAttrNormal);
  WriteKeyHelp(setup_.help);
  SetListWindow();
}

void ListBrowser::ReloadPage() {
  nav_.SetCount(file_.RecordCount());
  nav_.Settle();
  LoadPage();
  DrawPage();
}

bool ListBrowser::MayChange(const std::string& refusal) {
  if (!ReadOnly()) return true;
  Notice(" " + refusal + ": read-only while " + ReadOnlyReason() + ".");
  return false;
}

bool ListBrowser::StoredAsShown(const std::string& refusal) {
  if (!MayChange(refusal)) return false;
  std::vector<std::uint8_t> stored(setup_.recordSize);
  const bool there = file_.Read(nav_.Cursor() - 1, stored);
  if (there && stored == CurrentRecord()) return true;
  const std::string file = UpperCase(setup_.fileName);
  Notice(" " + refusal + (there ? ": the record changed in " + file + " since it was shown."
                                : ": the record is no longer in " + file + "."));
  ReloadPage();
  return false;
}

bool ListBrowser::ConfirmDelete() {
  const std::vector<std::uint8_t> record = CurrentRecord();
  const std::string name(Trim(LStringView(
      std::span<const std::uint8_t>(record).subspan(setup_.searchFieldOffset, setup_.searchFieldWidth))));
  platform::TextScreen& s = Screen();
  s.SetWindow(1, 1, 80, 25);
  PutRepeat(1, 25, 80, ' ', kAttrSelected);
  const std::string question = CutText(" Delete the " + setup_.recordKind + " of " + name, 72) + "? (Y/N) ";
  PutText(1, 25, question, kAttrSelected);
  PlaceCursor(1 + static_cast<int>(question.size()), 25);
  const bool yes = IsLetter(ReadKey(), 'Y');
  PutRepeat(1, 25, 80, ' ', kAttrNormal);
  WriteKeyHelp(setup_.help);
  SetListWindow();
  return yes;
}

}  // namespace dfm
