#pragma once
// The list browser every editor runs on: one page of up to 19 records of a
// data file, reloaded from the file as the list scrolls, with moves, a
// search over one text field, and the editor's actions for Enter and Del.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/record_layout.h"
#include "datafile-manager/keys.h"
#include "datafile-manager/list_navigation.h"
#include "platform/record_file.h"

namespace dfm {

class ListBrowser;

struct ListSetup {
  std::string fileName;
  std::size_t recordSize = 0;
  std::string header;
  std::string help;
  std::string emptyMessage;
  std::function<std::string(std::span<const std::uint8_t>)> line;  // 78 characters
  // The first column, the text a search looks in: where its length-prefixed
  // text lies in a record, so that a search reads it in place.
  std::size_t searchFieldOffset = 0;
  std::size_t searchFieldWidth = 0;
  std::function<void(ListBrowser&)> enter;
  std::function<void(ListBrowser&)> del;
  // What a record is, for the question before a delete ("account").
  std::string recordKind = "record";
  // Runs over the opened file before the list is shown; a text it returns is
  // shown on the bottom line instead and the editor ends.
  std::function<std::string(platform::RecordFile&)> check;
};

// The search text: one for the whole run, offered again in every editor.
std::string& SearchText();

// Records the list browsers have read from their files so far (benchmarks and tests).
std::uint64_t ListRecordReads();

// The list screen's rows: the header, the rules, the help line.
void DrawListScreen(const ListSetup& setup);
// A message on row 25 in attribute 31, then a key.
void ShowBottomMessage(const std::string& text);

class ListBrowser {
 public:
  explicit ListBrowser(ListSetup setup);
  // Draws the list screen and browses until Esc.
  void Run();

  // For the actions: the current record's page copy, its number (from 1) and the open file.
  std::vector<std::uint8_t>& CurrentRecord();
  std::uint64_t Cursor() const { return nav_.Cursor(); }
  platform::RecordFile& File() { return file_; }
  // Writes the current record's page copy to its place, then closes and reopens the file.
  void SaveCurrentRecord();
  void ReopenFile();
  // Asks, then removes the current record from the file and shows the list
  // again; nothing is removed unless the SysOp says Y and the record in the
  // file is still the one shown.
  void DeleteCurrentRecord();
  // True when the manager may change the files now; otherwise says why on
  // the bottom row, after `refusal` ("Not saved"), and waits for a key.
  bool MayChange(const std::string& refusal);
  // True when the manager may change the files and the current record in the
  // file is byte for byte the one the list shows.  Otherwise says why (after
  // `refusal`), waits for a key and shows the page as the file now holds it.
  bool StoredAsShown(const std::string& refusal);
  // A message on row 25 and a key, then the help line again.
  void Notice(const std::string& text);
  // The page read again from the file and drawn.
  void ReloadPage();
  // The list window (rows 4..23), as the list uses it.
  static void SetListWindow();

 private:
  bool ReadRecord(std::uint64_t index, std::vector<std::uint8_t>& record);
  void LoadPage();
  // The page one line on (1) or back (-1) with one record read; false when it
  // cannot be done so (a short page, a file that became shorter).
  bool ShiftPage(std::int64_t lines);
  // False, after the empty message, when no record is left to show.
  bool CursorOnPage();
  void DrawLine(std::uint64_t recordNumber, std::uint8_t attr);
  void DrawPage();
  void Scroll(std::int64_t lines);
  // The record number of the first record from the cursor on whose search
  // field holds the search text (letter case aside); beyond the last when none.
  std::uint64_t FirstMatchFromCursor();
  void Search();
  bool HandleKey(const Key& key);  // false: leave
  // The Del question on row 25: true for Y.
  bool ConfirmDelete();

  ListSetup setup_;
  std::string path_;
  platform::RecordFile file_;
  ListNavigation nav_{0};
  std::vector<std::vector<std::uint8_t>> page_;
};

}  // namespace dfm

namespace dfm {

// Where a text member of R lies in its bytes, found through R's description.
template <class R>
class TextFieldPlace {
 public:
  explicit TextFieldPlace(std::string R::*member) : member_(member) { R::Describe(*this); }
  std::size_t offset = 0;
  std::size_t width = 0;

  template <class C, class M>
  void Scalar(std::string_view, std::size_t at, M R::*member, layout::Meta = {}) {
    if constexpr (std::is_same_v<M, std::string>) {
      if (member == member_) {
        offset = at;
        width = C::kWidth;
      }
    }
  }
  template <class C, class M>
  void Array(std::string_view, std::size_t, M R::*, layout::Meta = {}) {}
  template <class S>
  void Record(std::string_view, std::size_t, S R::*) {}
  template <class M>
  void RecordArray(std::string_view, std::size_t, M R::*) {}

 private:
  std::string R::*member_;
};

// The list of a file of R records: its lines come from the decoded records,
// its search looks at the text member in place; Enter and Del are the
// editor's to set.
template <class R>
ListSetup RecordListSetup(const char* fileName, std::string header, std::string help, std::string emptyMessage,
                        std::string (*line)(const R&), std::string R::*searchField) {
  ListSetup setup;
  setup.fileName = fileName;
  setup.recordSize = R::kSize;
  setup.header = std::move(header);
  setup.help = std::move(help);
  setup.emptyMessage = std::move(emptyMessage);
  setup.line = [line](std::span<const std::uint8_t> r) { return line(DecodeRecord<R>(r)); };
  const TextFieldPlace<R> place(searchField);
  setup.searchFieldOffset = place.offset;
  setup.searchFieldWidth = place.width;
  return setup;
}

}  // namespace dfm
