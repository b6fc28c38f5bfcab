#pragma once
// Where the list browser stands in its file: the cursor (record number from
// 1), the records above the first shown line, and a running automatic move
// (Home, End, PgUp, PgDn, a search), which takes one step per pass.
#include <cstdint>

namespace dfm {

inline constexpr std::uint64_t kListPageLines = 19;

class ListNavigation {
 public:
  explicit ListNavigation(std::uint64_t recordCount) : count_(recordCount) {}

  std::uint64_t Count() const { return count_; }
  void SetCount(std::uint64_t count) { count_ = count; }
  std::uint64_t Cursor() const { return cursor_; }
  std::uint64_t Above() const { return above_; }
  bool Moving() const { return moving_; }
  bool Searching() const { return searching_; }

  void Up() { Move(-1); }
  void Down() { Move(+1); }
  void Home() { StartMove(-1, 0, false); }
  void End() { StartMove(+1, 0, false); }
  void PageUp() { StartMove(-1, kListPageLines, false); }
  void PageDown() { StartMove(+1, kListPageLines, false); }
  void StartSearch() { StartMove(+1, 0, true); }

  // One step of the running move; `currentMatches`: the search text occurs in
  // the current record (asked only while searching).
  void Step(bool currentMatches);
  // A running move that is not a search, taken to its end at once: the
  // cursor stands where its steps would have left it, and Settle brings the
  // page there as the steps would have.
  void CompleteMove();
  // Ends a running search on `recordNumber`: the first match from the cursor
  // on, or beyond the last record when there is none.
  void EndSearchAt(std::uint64_t recordNumber);

  // Brings the cursor back into the file (ending any move at either end) and
  // the shown page onto the cursor.  Returns by how many lines the page moved:
  // negative when it moved towards the start.
  std::int64_t Settle();

 private:
  void Move(int delta);
  void StartMove(int direction, std::uint64_t steps, bool search);
  void Stop() { moving_ = searching_ = false; }

  std::uint64_t count_;
  // Signed so that a move may step one past either end before Settle.
  std::int64_t cursorSigned_ = 1;
  std::uint64_t cursor_ = 1;
  std::uint64_t above_ = 0;
  bool moving_ = false;
  bool searching_ = false;
  int direction_ = 0;
  std::uint64_t stepsLeft_ = 0;  // 0: until the first or last record
};

}  // namespace dfm
