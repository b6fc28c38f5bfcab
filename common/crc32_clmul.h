#pragma once
// The CRC-32 register run through many bytes with the processor's carry-less
// multiply (x86-64 with PCLMULQDQ), folding 64 bytes at a step: a night
// checks and renews a seal over every record of the bank.
#include <cstddef>
#include <cstdint>

// True when this processor has the instructions (checked once).
bool Crc32ClmulAvailable();

// The register after `length` bytes from `crc` (reflected EDB88320, as the
// table code runs it).  `length` is at least 64 and a multiple of 16; only
// to be called when Crc32ClmulAvailable().
std::uint32_t Crc32ClmulUpdate(std::uint32_t crc, const std::uint8_t* bytes, std::size_t length);
