/*
 * Keeps the list position as plain numbers, apart from file and screen. Moves change
 * cursorSigned_, which may leave the file's range until Settle clamps it, copies it to cursor_ and
 * shifts above_ to match.
 */
#include "datafile-manager/list_navigation.h"

namespace dfm {

void ListNavigation::Move(int delta) {
  cursorSigned_ += delta;
}

void ListNavigation::StartMove(int direction, std::uint64_t steps, bool search) {
  moving_ = true;
  searching_ = search;
  direction_ = direction;
  stepsLeft_ = steps;
}

void ListNavigation::Step(bool currentMatches) {
  if (!moving_) return;
  if (searching_) {
    if (currentMatches)
      Stop();
    else
      Move(+1);
    return;
  }
  Move(direction_);
  if (stepsLeft_ > 0 && --stepsLeft_ == 0) Stop();
}

void ListNavigation::CompleteMove() {
  if (!moving_ || searching_) return;
  const auto count = static_cast<std::int64_t>(count_);
  if (stepsLeft_ == 0) {
    cursorSigned_ = direction_ > 0 ? count : 1;
  } else {
    // Capped at the record count, enough to reach either end. PageDown from 5 gives 24 in 100
    // records; in 10 records it gives 15, which Settle takes back to 10.
    const auto steps = static_cast<std::int64_t>(stepsLeft_ < count_ ? stepsLeft_ : count_);
    cursorSigned_ += direction_ * steps;
  }
  Stop();
}

void ListNavigation::EndSearchAt(std::uint64_t recordNumber) {
  if (!searching_) return;
  const std::uint64_t last = count_ == 0 ? 1 : count_;
  cursorSigned_ = static_cast<std::int64_t>(recordNumber < last ? recordNumber : last);
  Stop();
}

std::int64_t ListNavigation::Settle() {
  const auto count = static_cast<std::int64_t>(count_);
  // The upper limit is applied first, so that an empty file, with count 0, still ends on cursor 1.
  if (cursorSigned_ > count) {
    cursorSigned_ = count;
    Stop();
  }
  if (cursorSigned_ < 1) {
    cursorSigned_ = 1;
    Stop();
  }
  cursor_ = static_cast<std::uint64_t>(cursorSigned_);
  const std::uint64_t oldAbove = above_;
  if (cursor_ <= above_) above_ = cursor_ - 1;
  // Cursor 24 with above_ 0 makes above_ 5, and 5 is returned.
  if (cursor_ > above_ + kListPageLines) above_ = cursor_ - kListPageLines;
  return static_cast<std::int64_t>(above_) - static_cast<std::int64_t>(oldAbove);
}

}  // namespace dfm
