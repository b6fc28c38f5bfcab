#pragma once
// VLTRN.CFG as VXSETUP reads and writes it: the file's own bytes, so that a
// change touches nothing but the fields it names.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

inline constexpr char kConfigFileName[] = "VLTRN.CFG";

// The path of VLTRN.CFG in dir: the existing file whatever its letter case,
// else the upper-case name.
std::string ConfigPathIn(const std::string& dir);
// The whole file, at least one record long; nullopt after an error on `err`
// (missing, unreadable, too short).
std::optional<std::vector<std::uint8_t>> ReadConfigFile(const std::string& path, std::ostream& err);
// Replaces the file in one step; an input/output error ends the program.
void WriteConfigFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
