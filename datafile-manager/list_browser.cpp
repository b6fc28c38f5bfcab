/*
 * Shows a file of fixed-size records as a scrolling list and runs its keys. Run opens the file,
 * then repeats one cycle: make sure the cursor stands on a loaded record, highlight it, read a
 * key, let HandleKey act, and scroll to where the navigation settles. nav_ holds the position and
 * page_ the bytes of the records in view, with page_[0] being record nav_.Above() + 1. Whatever
 * moves nav_.Above() must therefore be followed by Scroll or LoadPage. Record numbers count from
 * 1, file indexes from 0.
 */
#include "datafile-manager/list_browser.h"

#include <algorithm>

#include "common/cp437.h"
#include "common/lstring.h"
#include "common/text.h"
#include "datafile-manager/bank_hold.h"
#include "datafile-manager/data_files.h"
#include "datafile-manager/delete_record.h"
#include "datafile-manager/field_editors.h"
#include "datafile-manager/keys.h"
#include "datafile-manager/screen_kit.h"

namespace dfm {
namespace {

constexpr int kFirstListRow = 4;
constexpr std::size_t kSearchLength = 30;
// About 1 MiB a read while a search runs through the file.
constexpr std::size_t kSearchReadBytes = std::size_t{1} << 20;

// Counts records asked for, not read calls, over all the lists of the program run; a read that
// fails is counted too.
std::uint64_t recordReads = 0;

}  // namespace

std::uint64_t ListRecordReads() { return recordReads; }

// One text shared by the lists, kept after a browser is gone, so the next search prompt starts
// with the previous text.
std::string& SearchText() {
  static std::string text;
  return text;
}

void DrawListScreen(const ListSetup& setup) {
  platform::TextScreen& s = Screen();
  s.SetWindow(1, 1, 80, 25);
  s.SetAttribute(kAttrNormal);
  s.ClearWindow();
  PutText(1, 1, setup.header, kAttrBright);
  PutRepeat(1, 2, 79, cp437::kHLine, kAttrFrame);
  PutRepeat(1, 24, 79, cp437::kHLine, kAttrFrame);
  WriteKeyHelp(setup.help);
  // Cut first, then padded: the notice fills exactly 79 columns however long the reason is.
  if (ReadOnly()) PutText(1, 3, PadRight(CutText(" Read-only: " + ReadOnlyReason() + ".", 79), 79), kAttrSelected);
}

// Waits for a key and throws it away. The window is left at the full screen and the help line
// stays overwritten, so a caller that goes on with the list has to restore both.
void ShowBottomMessage(const std::string& text) {
  platform::TextScreen& s = Screen();
  s.SetWindow(1, 1, 80, 25);
  s.SetAttribute(kAttrSelected);
  PutRepeat(1, 25, 80, ' ', kAttrSelected);
  PutText(1, 25, text, kAttrSelected);
  PlaceCursor(1 + static_cast<int>(text.size()), 25);
  ReadKey();
}

ListBrowser::ListBrowser(ListSetup setup) : setup_(std::move(setup)) {}

// Rows 4 to 23 are the list's own. InsertLine and DeleteLine work within the window, so the header
// above and the help below stay put.
void ListBrowser::SetListWindow() {
  Screen().SetWindow(1, kFirstListRow, 80, 23);
  Screen().SetAttribute(kAttrNormal);
}

// Valid only while the cursor is on the loaded page, which CursorOnPage establishes before a key
// is handled. With 20 records above and the cursor on 23, this is page_[2].
std::vector<std::uint8_t>& ListBrowser::CurrentRecord() { return page_[static_cast<std::size_t>(nav_.Cursor() - nav_.Above() - 1)]; }

// A file that cannot be opened is created anew, but not in read-only mode, where the manager must
// not write.
void ListBrowser::ReopenFile() {
  file_.Close();
  if (!file_.Open(path_, setup_.recordSize) && !ReadOnly()) file_.Create(path_, setup_.recordSize);
}

void ListBrowser::SaveCurrentRecord() {
  file_.Write(nav_.Cursor() - 1, CurrentRecord());
  ReopenFile();
}

bool ListBrowser::ReadRecord(std::uint64_t index, std::vector<std::uint8_t>& record) {
  record.resize(setup_.recordSize);
  ++recordReads;
  return file_.Read(index, record);
}

void ListBrowser::LoadPage() {
  page_.clear();
  const std::uint64_t count = nav_.Count();
  for (std::uint64_t i = nav_.Above(); i < count && page_.size() < kListPageLines; ++i) {
    std::vector<std::uint8_t> record;
    if (!ReadRecord(i, record)) {
      // The file became shorter behind the manager's back: the list ends where it does.
      nav_.SetCount(i);
      break;
    }
    page_.push_back(std::move(record));
  }
}

// Expects nav_ to have moved already, so Above() is that of the new page. The new record is read
// before page_ is touched; on failure the page is still whole and Scroll loads it afresh. A page
// that is not full cannot be shifted this way.
bool ListBrowser::ShiftPage(std::int64_t lines) {
  if (page_.size() != kListPageLines) return false;
  std::vector<std::uint8_t> record;
  if (lines > 0) {
    if (!ReadRecord(nav_.Above() + kListPageLines - 1, record)) return false;
    page_.erase(page_.begin());
    page_.push_back(std::move(record));
  } else {
    if (!ReadRecord(nav_.Above(), record)) return false;
    page_.pop_back();
    page_.insert(page_.begin(), std::move(record));
  }
  return true;
}

// Repairs the position after the file turned out shorter than nav_ believed. With 40 records
// above, 3 loaded and the cursor on 45, the count becomes 43 and the cursor settles within it. The
// loop checks again because reloading may find the file shorter still. False means that no record
// is left.
bool ListBrowser::CursorOnPage() {
  for (;;) {
    if (page_.empty() && nav_.Count() == 0) {
      DrawPage();
      ShowBottomMessage(setup_.emptyMessage);
      return false;
    }
    if (page_.empty()) {
      nav_.Settle();
      LoadPage();
      DrawPage();
    } else if (nav_.Cursor() > nav_.Above() + page_.size()) {
      nav_.SetCount(nav_.Above() + page_.size());
      Scroll(nav_.Settle());
    } else {
      return true;
    }
  }
}

void ListBrowser::DrawLine(std::uint64_t recordNumber, std::uint8_t attr) {
  // Tested before the subtraction, which is unsigned and would wrap round to a huge index.
  if (recordNumber <= nav_.Above()) return;
  const std::uint64_t index = recordNumber - nav_.Above() - 1;
  if (index >= page_.size()) return;
  const int row = kFirstListRow + static_cast<int>(index);
  PutText(1, row, " " + setup_.line(page_[static_cast<std::size_t>(index)]), attr);
}

void ListBrowser::DrawPage() {
  SetListWindow();
  Screen().ClearWindow();
  for (std::uint64_t i = 0; i < page_.size(); ++i) DrawLine(nav_.Above() + i + 1, kAttrNormal);
}

// `lines` is how far the page has moved, positive towards the end of the file. Moves of more than
// one line, and shifts that fail, reload the whole page.
void ListBrowser::Scroll(std::int64_t lines) {
  if (lines == 0) return;
  // A scroll by one line reads only the record that comes into view.
  if ((lines != 1 && lines != -1) || !ShiftPage(lines)) {
    LoadPage();
    DrawPage();
    return;
  }
  SetListWindow();
  PlaceCursor(1, kFirstListRow);
  if (lines < 0) {
    Screen().InsertLine();
    // The line pushed out of the page would stay below it in the window.
    PutRepeat(1, kFirstListRow + static_cast<int>(kListPageLines), 80, ' ', kAttrNormal);
    DrawLine(nav_.Above() + 1, kAttrNormal);
  } else {
    Screen().DeleteLine();
    DrawLine(nav_.Above() + kListPageLines, kAttrNormal);
  }
}

// The search begins with the cursor's own record and returns a record number from 1, or count + 1
// when nothing matches: 201 in a list of 200.
std::uint64_t ListBrowser::FirstMatchFromCursor() {
  const std::string wanted = UpperCase(SearchText());
  const std::size_t fieldAt = setup_.searchFieldOffset;
  const std::size_t fieldWidth = setup_.searchFieldWidth;
  const std::size_t size = setup_.recordSize;
  // Records of 128 bytes are read 8192 at a time; the lower bound of 1 covers records larger than
  // the read size. The record size must not be 0.
  const std::uint64_t perRead = std::max<std::size_t>(1, kSearchReadBytes / size);
  const std::uint64_t count = nav_.Count();
  std::vector<std::uint8_t> chunk;
  for (std::uint64_t first = nav_.Cursor() - 1; first < count; first += perRead) {
    const std::uint64_t n = std::min(perRead, count - first);
    chunk.resize(static_cast<std::size_t>(n) * size);
    recordReads += n;
    // A file that became shorter meanwhile ends the search as its end does.
    if (!file_.Read(first, chunk)) break;
    for (std::uint64_t k = 0; k < n; ++k) {
      const auto record = std::span<const std::uint8_t>(chunk).subspan(static_cast<std::size_t>(k) * size, size);
      if (ContainsUpperCased(LStringView(record.subspan(fieldAt, fieldWidth)), wanted)) return first + k + 1;
    }
  }
  return count + 1;
}

// Only takes the text and marks the search as started; Run looks for the match once HandleKey has
// returned. The prompt ends with Enter alone.
void ListBrowser::Search() {
  platform::TextScreen& s = Screen();
  s.SetWindow(1, 25, 80, 25);
  s.SetAttribute(kAttrSelected);
  PutRepeat(1, 25, 80, ' ', kAttrSelected);
  const std::string prompt = "Enter search string: ";
  PutText(1, 25, prompt, kAttrSelected);
  PlaceCursor(1 + static_cast<int>(prompt.size()), 25);
  SearchText() = ReadSearchText(SearchText(), kSearchLength);
  PutRepeat(1, 25, 80, ' ', kAttrNormal);
  WriteKeyHelp(setup_.help);
  SetListWindow();
  nav_.StartSearch();
}

void ListBrowser::DeleteCurrentRecord() {
  if (!MayChange("Not deleted") || !ConfirmDelete() || !StoredAsShown("Not deleted")) return;
  // Closed first because the deletion rewrites the file through a work file, and reopened to see
  // the result. The count is then taken from the file, so it stays right if nothing was removed.
  file_.Close();
  DeleteRecordAt(path_, setup_.recordSize, nav_.Cursor());
  ReopenFile();
  nav_.SetCount(file_.RecordCount());
  // After the last record the page stays empty, and the list ends with the empty message.
  nav_.Settle();
  LoadPage();
  DrawPage();
}

// Returns false for Esc alone, which ends the list. The movement keys just tell nav_ what is
// wanted; Run completes the move afterwards.
bool ListBrowser::HandleKey(const Key& key) {
  if (IsLetter(key, 'F')) {
    Search();
  } else if (key.Is(kEnter)) {
    if (setup_.enter) setup_.enter(*this);
  } else if (key.Is(kEsc)) {
    return false;
  } else if (key.IsExtended()) {
    switch (key.scan) {
      case kScanHome: nav_.Home(); break;
      case kScanEnd: nav_.End(); break;
      case kScanUp: nav_.Up(); break;
      case kScanDown: nav_.Down(); break;
      case kScanPgUp: nav_.PageUp(); break;
      case kScanPgDn: nav_.PageDown(); break;
      case kScanDel:
        if (setup_.del) setup_.del(*this);
        break;
      default: break;
    }
  }
  return true;
}

void ListBrowser::Run() {
  DrawListScreen(setup_);
  path_ = DataFilePath(setup_.fileName);
  if (!file_.Open(path_, setup_.recordSize) || file_.RecordCount() == 0) {
    file_.Close();
    ShowBottomMessage(setup_.emptyMessage);
    return;
  }
  if (setup_.check) {
    const std::string problem = setup_.check(file_);
    if (!problem.empty()) {
      file_.Close();
      ShowBottomMessage(problem);
      return;
    }
  }
  nav_ = ListNavigation(file_.RecordCount());
  nav_.Settle();
  LoadPage();
  DrawPage();
  while (CursorOnPage()) {
    DrawLine(nav_.Cursor(), kAttrSelected);
    PlaceCursor(1, kFirstListRow + static_cast<int>(nav_.Cursor() - nav_.Above() - 1));
    HideTheCursor();
    const Key key = ReadKey();
    ShowTheCursor();
    // The highlight goes before the key is handled, since a scroll would otherwise carry the
    // highlighted line along.
    DrawLine(nav_.Cursor(), kAttrNormal);
    if (!HandleKey(key)) break;
    // A move (Home, End, PgUp, PgDn, a search) ends where its steps one record
    // at a time would have, but in one jump: the page is read once at its end.
    if (nav_.Searching()) nav_.EndSearchAt(FirstMatchFromCursor());
    // The order counts: the move is completed, Settle then fits the page to the cursor and returns
    // the lines to scroll, and Scroll reads by the new position.
    nav_.CompleteMove();
    Scroll(nav_.Settle());
  }
  file_.Close();
}

}  // namespace dfm
