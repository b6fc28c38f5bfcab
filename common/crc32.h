#pragma once
// CRC-32 with the reflected polynomial EDB88320, start FFFFFFFF and no final
// inversion: the complement of the usual CRC-32 (abc gives CADBBE3D).
#include <cstdint>
#include <span>
#include <string_view>

std::uint32_t Crc32OfBuffer(std::span<const std::uint8_t> bytes);
std::uint32_t Crc32OfText(std::string_view text);
