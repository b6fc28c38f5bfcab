/*
 * Reads and writes integers at a byte offset, low byte first whatever the host's own order. The
 * signed forms reuse the unsigned ones and keep the bit pattern. The caller must pass an offset
 * whose whole width lies inside the span.
 */
#pragma once
// Little-endian integers in byte buffers.  Every record codec goes through these,
// never through a struct laid over the bytes.
#include <cstddef>
#include <cstdint>
#include <span>

inline std::uint8_t GetU8(std::span<const std::uint8_t> b, std::size_t at) { return b[at]; }

inline std::uint16_t GetU16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::int16_t GetI16(std::span<const std::uint8_t> b, std::size_t at) {
  // The same 16 bits read as signed: FF FF gives -1.
  return static_cast<std::int16_t>(GetU16(b, at));
}

inline std::uint32_t GetU32(std::span<const std::uint8_t> b, std::size_t at) {
  // Each byte is widened before its shift, since a plain int shifted by 24 could reach the sign
  // bit.
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

inline std::int32_t GetI32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int32_t>(GetU32(b, at));
}

inline void PutU8(std::span<std::uint8_t> b, std::size_t at, std::uint8_t v) { b[at] = v; }

inline void PutU16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void PutI16(std::span<std::uint8_t> b, std::size_t at, std::int16_t v) {
  PutU16(b, at, static_cast<std::uint16_t>(v));
}

inline void PutU32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  // 0x12345678 is stored as 78 56 34 12.
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

inline void PutI32(std::span<std::uint8_t> b, std::size_t at, std::int32_t v) {
  PutU32(b, at, static_cast<std::uint32_t>(v));
}
