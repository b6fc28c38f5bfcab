#pragma once
// CP437 text turned into UTF-8 through the C library's iconv, so that what a
// test sees does not depend on the door's own character tables.
#include <string>
#include <string_view>

namespace harness {

// Every byte is one CP437 character, the control range 0..31 included as bytes
// (iconv keeps them as the control characters a terminal acts on).
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace harness
