/*
 * Names character codes as char constants, so that drawing code can append them straight to a
 * text. Codes from 128 up are negative where char is signed, so compare them with a char, not with
 * the plain number.
 */
#pragma once
// Code page 437 characters the screens are drawn with.
namespace cp437 {
inline constexpr char kBullet = static_cast<char>(254);      // small square
inline constexpr char kHLine = static_cast<char>(196);
inline constexpr char kVLine = static_cast<char>(179);
inline constexpr char kTopLeft = static_cast<char>(218);
inline constexpr char kTopRight = static_cast<char>(191);
inline constexpr char kBottomLeft = static_cast<char>(192);
inline constexpr char kBottomRight = static_cast<char>(217);
inline constexpr char kTeeDown = static_cast<char>(194);
inline constexpr char kTeeUp = static_cast<char>(193);
inline constexpr char kTeeRight = static_cast<char>(195);  // a line leaving to the right
inline constexpr char kTeeLeft = static_cast<char>(180);   // a line leaving to the left
inline constexpr char kCross = static_cast<char>(197);
inline constexpr char kLightShade = static_cast<char>(176);
inline constexpr char kFullBlock = static_cast<char>(219);
inline constexpr char kLowerHalf = static_cast<char>(220);
inline constexpr char kUpperHalf = static_cast<char>(223);
inline constexpr char kDoubleVLine = static_cast<char>(186);
// From here on the codes lie below 32, where they double as control characters: 27 is also Escape,
// so a terminal that gets the raw byte may act on it instead of drawing an arrow.
inline constexpr char kTriangleLeft = static_cast<char>(17);
inline constexpr char kArrowUp = static_cast<char>(24);
inline constexpr char kArrowDown = static_cast<char>(25);
inline constexpr char kArrowRight = static_cast<char>(26);
inline constexpr char kArrowLeft = static_cast<char>(27);
// Same value as kArrowRight; only the use tells them apart.
inline constexpr char kCtrlZ = static_cast<char>(26);
}  // namespace cp437
