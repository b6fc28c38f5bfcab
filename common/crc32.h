#pragma once
// CRC-32 with the reflected polynomial EDB88320, start FFFFFFFF and no final
// inversion: the complement of the usual CRC-32 (abc gives CADBBE3D).
#include <cstdint>
#include <span>
#include <string_view>

std::uint32_t Crc32OfBuffer(std::span<const std::uint8_t> bytes);
std::uint32_t Crc32OfText(std::string_view text);

// The CRC of `after` from the known CRC of `before`, a buffer of the same
// length: the CRC is linear in the bytes, so only the stretch where the two
// differ is run through (a record whose few fields changed is resealed at a
// fraction of the cost of its whole length).
std::uint32_t Crc32OfChanged(std::uint32_t crcOfBefore, std::span<const std::uint8_t> before,
                             std::span<const std::uint8_t> after);
