/*
 * Draws and prints the rows, then reads a digit that CombinationOpens judges without looking at
 * the board. Reading a choice leaves the board unchanged, so one board can be shown again.
 */
#include "door/services/combination_board.h"

#include "common/text.h"
#include "door/runtime/key_input.h"
#include "door/runtime/work_area.h"
#include "door/services/robbery_rules.h"
#include "platform/random.h"

namespace {

constexpr std::uint32_t kBoardNumbers = 40;

std::string RowText(const std::array<std::uint16_t, 3>& row) {
  return TwoDigits(row[0]) + "`B-`P" + TwoDigits(row[1]) + "`B-`P" + TwoDigits(row[2]);
}

}  // namespace

CombinationBoard DrawCombinationBoard() {
  CombinationBoard board{};
  for (auto& row : board)
    for (auto& number : row) number = static_cast<std::uint16_t>(platform::Random(kBoardNumbers));
  return board;
}

std::string BoardText(const CombinationBoard& board, const std::string& question) {
  static const char* const kRowEnds[] = {" `H#`N3`B) ", " `H#`N4`B) ", " `H#`N5`B) ", " `H#`N6`B) ",
                                         " `H#`N0`B) `PLose Your Nerve"};
  std::string text = "`H#`N1`B) `P" + RowText(board[0]) + " `H#`N2`B) ";
  // Each row is followed by the label of the next choice: board[1] by #3, and board[5], the last,
  // by #0. A seventh row would need another entry in kRowEnds.
  for (std::size_t k = 1; k < board.size(); ++k) text += "`P" + RowText(board[k]) + kRowEnds[k - 1];
  return text + question;
}

int ReadCombination(const CombinationBoard& board, const std::string& title, const std::string& question) {
  ShowWorkTitle(title);
  ShowWorkText(BoardText(board, question));
  for (;;) {
    const char key = DoorReadKey();
    // Other keys are ignored without redrawing the board.
    if (key >= '0' && key <= '6') return key - '0';
  }
}

bool CombinationOpens(int typed) {
  // Random counts from 0, so adding 1 matches the digits shown; a typed 0 could never win.
  return typed == static_cast<int>(platform::Random(kRobberyChoices)) + 1;
}
