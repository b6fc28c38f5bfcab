#include "platform/telnet_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The data a filter gives for a stream that arrives in the given reads.
std::string Filtered(const std::vector<std::string>& reads) {
  // One filter takes all the reads, since it must remember a command cut in half; Feed appends, so
  // data gathers the whole result.
  platform::TelnetFilter filter;
  std::string data;
  for (const auto& r : reads) filter.Feed(r, data);
  return data;
}

TEST(TelnetFilter, TakesTheDataOutOfTheStream) {
  // Literals are split where a hex escape would swallow the next letter, and carry the s suffix
  // where they hold a NUL, at which a plain literal would end when made into a string.
  const struct {
    const char* what;
    std::vector<std::string> reads;
    std::string data;
  } cases[] = {
      {"plain keys", {"1y"}, "1y"},
      {"IAC IAC is a data 255", {"a\xff\xff" "b"}, "a\xff" "b"},
      {"IAC IAC cut between reads", {"a\xff", "\xff" "b"}, "a\xff" "b"},
      {"WILL, WONT, DO and DONT with their option",
       {"\xff\xfb\x01" "a\xff\xfc\x03" "b\xff\xfd\x18" "c\xff\xfe\x1f" "d"}, "abcd"},
      {"a negotiation cut after IAC and after the verb", {"x\xff", "\xfd", "\x03y"}, "xy"},
      {"an option number 255 is not data", {"\xff\xfb\xff" "z"}, "z"},
      {"two-byte commands (NOP, AYT, GA)", {"a\xff\xf1" "b\xff\xf6" "c\xff\xf9" "d"}, "abcd"},
      {"SB NAWS ... IAC SE", {"\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0" "1"s}, "1"},
      {"SB with IAC IAC inside (a width of 255)", {"\xff\xfa\x1f\x00\xff\xff\x00\x19\xff\xf0" "2"s}, "2"},
      {"SB cut into single bytes",
       {"\xff", "\xfa", "\x18", "\x00"s, "ANSI", "\xff", "\xff", "\xff", "\xf0", "k"}, "k"},
      {"an SE without SB is dropped", {"a\xff\xf0" "b"}, "ab"},
      {"a broken SB ends at the next command", {"\xff\xfa\x18junk\xff\xfb\x01" "ok"}, "ok"},
      {"CR NUL is a CR", {"1\r\0"s "2"}, "1\r2"},
      {"CR LF is a CR", {"1\r\n2"}, "1\r2"},
      {"CR and its NUL in two reads", {"1\r", "\0"s "2"}, "1\r2"},
      {"CR and its LF in two reads", {"1\r", "\n2"}, "1\r2"},
      {"CR CR LF", {"\r\r\n"}, "\r\r"},
      {"a lone LF or NUL stays", {"a\nb\0c"s}, "a\nb\0c"s},
      {"CR then a data 255", {"\r\xff\xff"}, "\r\xff"},
      {"a negotiation between CR and LF does not part them", {"\r\xff\xfb\x01\n"}, "\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(Filtered(c.reads), c.data) << c.what;
}

// Streams no client sends but a hostile or broken one: none of them may
// swallow the keys after it.  A subnegotiation is given up after 1 KB
// (no real one comes near it) and the stream is data again.
TEST(TelnetFilter, HostileSubnegotiationsGiveTheKeysAfterThemBack) {
  const std::string sb = "\xff\xfa\x18"s;  // IAC SB TERMINAL-TYPE
  std::string pairs;  // escaped 255s, for ever
  for (int i = 0; i < 3000; ++i) pairs += "\xff\xff";
  std::vector<std::string> oneByteReads;
  for (const char c : sb + std::string(2000, 'x') + "1y") oneByteReads.emplace_back(1, c);
  const struct {
    const char* what;
    std::vector<std::string> reads;
    std::string data;
  } cases[] = {
      // The option byte and 1,023 more fill the 1 KB; the rest is data.
      {"SB with no SE", {sb + std::string(2000, 'x') + "1y"}, std::string(2000 - 1023, 'x') + "1y"},
      {"SB with no SE, one byte per read", oneByteReads, std::string(2000 - 1023, 'x') + "1y"},
      {"SB of exactly 1 KB is still one", {sb + std::string(1023, 'x') + "\xff\xf0" "k"}, "k"},
      {"SB of escaped 255s with no SE", {sb + pairs + "ok"}, std::string(3000 - 1023, '\xff') + "ok"},
      {"SB inside SB", {sb + "ab" + sb + "cd\xff\xf0" "k"}, "k"},
      {"SB ended by another command", {sb + "ab\xff\xfb\x01" "k"}, "k"},
      {"IAC as the stream's last byte, then keys", {"a\xff", "\xf1" "b"}, "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(Filtered(c.reads), c.data) << c.what;
}

TEST(TelnetFilter, EscapeDoublesEvery255AndNothingElse) {
  EXPECT_EQ(platform::TelnetEscape("abc\r\n"), "abc\r\n");
  EXPECT_EQ(platform::TelnetEscape("\xff"), "\xff\xff");
  EXPECT_EQ(platform::TelnetEscape("a\xff\xff" "b\xfe"), "a\xff\xff\xff\xff" "b\xfe");
  // What is escaped comes back as it was.
  std::string all;
  // In rising order CR (13) is followed by 14, not by LF or NUL, so the filter has nothing to drop
  // after it.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Filtered({platform::TelnetEscape(all)}), all);
}

}  // namespace
