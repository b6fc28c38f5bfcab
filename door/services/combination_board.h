#pragma once
// The combination board of the robbery game: six rows of three numbers 0..39,
// drawn afresh at each visit to the criminal-activity menu.  The numbers are
// decoration; the outcome is a draw of its own.
#include <array>
#include <cstdint>
#include <string>

using CombinationBoard = std::array<std::array<std::uint16_t, 3>, 6>;

// 18 draws, row by row.
CombinationBoard DrawCombinationBoard();
// The board as a work-area text, rows #1 to #6 and "#0 Lose Your Nerve",
// closed by `question`.
std::string BoardText(const CombinationBoard& board, const std::string& question);
// Shows the board under `title` and reads keys until a digit 0..6; 0 is the
// caller losing the nerve.
int ReadCombination(const CombinationBoard& board, const std::string& title, const std::string& question);
// True when the number typed (1..6) matches a fresh draw.
bool CombinationOpens(int typed);
