#pragma once
// The paper cheque on rows 14..22, black on light grey, as the writer fills it
// in and as the payee receives it.
#include <cstdint>
#include <string_view>

inline constexpr std::string_view kChequeColours = "\x1b[0;30;47m";

enum class ChequeView { kWriting, kDelivery };

// Each of rows 14..22 cleared in the current colours.
void ClearChequeRows();
// The drawing from column 1 of row 14; the unit after the amount block is
// "KB" for a KB cheque and "min" otherwise.
void DrawCheque(ChequeView view, std::uint8_t currency);
// A text at a place of the drawing.
void WriteAt(int column, int row, std::string_view text);

// The places of the fields.
namespace cheque_at {
inline constexpr int kSenderColumn = 6, kSenderRow = 14;
inline constexpr int kLocationColumn = 6, kLocationRow = 15;
inline constexpr int kDateColumn = 58, kDateRow = 15;
inline constexpr int kPayeeColumn = 10, kPayeeRow = 16;
inline constexpr int kAmountColumn = 68, kAmountRow = 16;
inline constexpr int kWordsColumn = 3, kWordsRow = 17;
inline constexpr int kMemoColumn = 8, kMemoRow = 22;
inline constexpr int kSignatureRow = 22;
}  // namespace cheque_at
