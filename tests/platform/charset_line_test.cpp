// A UTF-8 caller: the door's code page 437 out as UTF-8 glyphs, keys typed in
// UTF-8 back to code page 437, and the layer that does both over any line.
#include "platform/charset_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fake_caller_line.h"
#include "platform/utf8_keys.h"
#include "platform/utf8_output.h"

namespace {

using namespace std::string_literals;

// One Utf8Output takes the texts in order, so whatever it remembers about an unfinished sequence
// or tune carries over from one text to the next. Each call starts with a new one, so no table row
// can affect another.
std::string Translated(const std::vector<std::string>& texts) {
  platform::Utf8Output output;
  std::string out;
  for (const auto& t : texts) out += output.Translate(t);
  return out;
}

// Bytes go in singly and a key comes out when Feed returns true, which may be several bytes later:
// 0xe2 and 0x94 give nothing, then 0x80 completes 0xc4. The decoder lives through all the reads,
// so where a read ends makes no difference.
std::string Decoded(const std::vector<std::string>& reads) {
  platform::Utf8KeyDecoder decoder;
  std::string keys;
  for (const auto& r : reads)
    for (const char b : r) {
      char key = 0;
      if (decoder.Feed(static_cast<std::uint8_t>(b), key)) keys += key;
    }
  return keys;
}

// A byte's meaning depends on where it stands. In the first music row the first 0x0e ends the tune
// and goes out as it is, while the second, now plain text, becomes a note glyph. The s suffix
// keeps the text after an embedded NUL, and "\x1b" "c" is written in two pieces because a hex
// escape would otherwise take the c as one more digit.
TEST(Utf8Output, GlyphsForTheCharactersAndTheTerminalsBytesUnchanged) {
  const struct {
    const char* what;
    std::vector<std::string> texts;
    std::string utf8;
  } cases[] = {
      {"ASCII", {"Deposit Time"}, "Deposit Time"},
      {"box lines", {"\xda\xc4\xbf\xb3\xc0\xd9"}, "┌─┐│└┘"},
      {"double lines, shades and blocks", {"\xc9\xcd\xbb\xba\xb0\xdb\xdc\xdf"}, "╔═╗║░█▄▀"},
      {"letters of the upper half", {"\x82\x9c\xe1\xfe\xff"}, "é£ß■\u00a0"},
      {"control-range glyphs", {"\x01\x11\x18\x19\x1a\x7f"}, "☺◄↑↓→⌂"},
      {"NUL draws a blank", {"a\0b"s}, "a b"},
      {"CR, LF, BS, tab, form feed and the bell", {"a\r\n\b\t\f\a"}, "a\r\n\b\t\f\a"},
      {"colour and cursor sequences", {"\x1b[1;33m\xc4\x1b[5;40H\x1b[2J\x1b[K"}, "\x1b[1;33m─\x1b[5;40H\x1b[2J\x1b[K"},
      {"a sequence cut between texts", {"\x1b", "[1;3", "1m\xcd"}, "\x1b[1;31m═"},
      {"ANSI music up to its Ctrl-N", {"\x1b[MFT120L8CDEC\x0e\x0e"}, "\x1b[MFT120L8CDEC\x0e♫"},
      {"ESC inside a tune starts a sequence", {"\x1b[MT90\x1b[0m\x11"}, "\x1b[MT90\x1b[0m◄"},
      {"a tune cut between texts", {"\x1b[M", "T90 O3 A", "\x0e" "\x11"}, "\x1b[MT90 O3 A\x0e◄"},
      {"ESC without a bracket, then text", {"\x1b" "c\xc4"}, "\x1b" "c─"},
      {"a broken sequence goes back to text", {"\x1b[1\xc4\x11"}, "\x1b[1─◄"},
      {"a byte 27 is always ESC, never the arrow glyph", {"\x1b[0m"}, "\x1b[0m"},
  };
  for (const auto& c : cases) EXPECT_EQ(Translated(c.texts), c.utf8) << c.what;
}

// Glyphs of the control range must not turn into keys: the left arrow is character 27, so typing
// it would otherwise act as ESC. A lead byte that arrives too early drops the unfinished character
// and starts its own, so e2 94 c3 a9 gives only 0x82.
TEST(Utf8Keys, CodePageCharactersComeBackAndTheRestIsDropped) {
  const struct {
    const char* what;
    std::vector<std::string> reads;
    std::string keys;
  } cases[] = {
      {"ASCII and the control keys", {"1y\r\b\x19\x1b[A"}, "1y\r\b\x19\x1b[A"},
      {"letters of the upper half", {"é£ß"}, "\x82\x9c\xe1"},
      {"box lines", {"─┌║"}, "\xc4\xda\xba"},
      {"no-break space is 255", {"\u00a0"}, "\xff"},
      {"a character cut between reads", {"a\xe2\x94", "\x80" "b"}, "a\xc4" "b"},
      {"a character cut into single bytes", {"\xe2", "\x95", "\x90"}, "\xcd"},
      {"control-range glyphs are no control keys", {"☺◄↓←⌂x"}, "x"},
      {"NUL symbol", {"\u2400x"}, "x"},
      {"not in the code page", {"€✓😀x"}, "x"},
      {"invalid bytes", {"\xff\xfe\xc0\xc1\xf5x"}, "x"},
      {"a stray continuation", {"\x80\xbfx"}, "x"},
      {"overlong forms", {"\xc0\xaf\xe0\x80\xaf\xc1\xa9x"}, "x"},
      {"a surrogate", {"\xed\xa0\x80x"}, "x"},
      {"an unfinished character before ASCII", {"\xc3" "a"}, "a"},
      {"an unfinished character before another", {"\xe2\x94\xc3\xa9"}, "\x82"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decoded(c.reads), c.keys) << c.what;
}

// Starts at 128 because lower bytes do not all survive the trip: 1 goes out as a face glyph, which
// the key decoder drops.
TEST(Utf8Keys, EveryCharacterOfTheUpperHalfGoesOutAndComesBack) {
  for (int b = 128; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Decoded({Translated({byte})}), byte) << b;
  }
}

// An unset variable and an empty one both mean code page 437. Case does not matter and the hyphen
// in UTF-8 is optional, but a shortened name such as "utf" is refused.
TEST(CallerCharset, Setting) {
  const struct {
    const char* value;  // nullptr: not set
    bool understood;
    platform::CallerCharset charset;
  } cases[] = {
      {nullptr, true, platform::CallerCharset::kCp437}, {"", true, platform::CallerCharset::kCp437},
      {"cp437", true, platform::CallerCharset::kCp437}, {"CP437", true, platform::CallerCharset::kCp437},
      {"utf8", true, platform::CallerCharset::kUtf8},   {"UTF-8", true, platform::CallerCharset::kUtf8},
      {"Utf8", true, platform::CallerCharset::kUtf8},   {"latin1", false, platform::CallerCharset::kCp437},
      {"utf", false, platform::CallerCharset::kCp437},
  };
  for (const auto& c : cases) {
    // Each row sets or clears the variable itself, so the value of the row before cannot leak in.
    if (c.value) setenv("VLTRN_CHARSET", c.value, 1);
    else unsetenv("VLTRN_CHARSET");
    std::string error;
    const auto charset = platform::CallerCharsetSetting(&error);
    EXPECT_EQ(charset.has_value(), c.understood) << (c.value ? c.value : "unset");
    // A refused value leaves the optional empty, and the message must quote the setting as it was
    // given.
    if (charset) EXPECT_EQ(*charset, c.charset) << c.value;
    else EXPECT_NE(error.find(std::string("VLTRN_CHARSET=") + c.value), std::string::npos) << error;
  }
  unsetenv("VLTRN_CHARSET");
}

// Opens lines through the normal OpenCallerLine with a fake underneath, so the tests see the
// charset layer from above and the raw bytes from below through s_.
class CharsetLine : public ::testing::Test {
 protected:
  // The factory holds this fixture's address and every fake line works on s_, so a test's line has
  // to go before the fixture does.
  CharsetLine() {
    platform::SetCallerLineFactory(
        [this](int) -> std::unique_ptr<platform::CallerLine> { return std::make_unique<platform::FakeCallerLine>(s_); });
  }
  // The factory and the variable are process-wide; left in place, the factory would point to a
  // dead fixture in the next test.
  ~CharsetLine() override {
    platform::SetCallerLineFactory({});
    unsetenv("VLTRN_CHARSET");
  }
  platform::FakeLineState s_;
};

TEST_F(CharsetLine, AUtf8LineTranslatesBothWaysAndForwardsTheRest) {
  setenv("VLTRN_CHARSET", "utf8", 1);
  auto line = platform::OpenCallerLine(1);
  ASSERT_NE(line, nullptr);
  line->Send("\x1b[1;36m\xda\xc4\xc4\xbf\r\n");
  // Glyphs and escape sequences are gathered first, not written piece by piece.
  EXPECT_EQ(s_.sends, 1);  // one text, one write
  EXPECT_EQ(s_.sent, "\x1b[1;36m┌──┐\r\n");

  // The s suffix matters: looping over the bare literal would also push its terminating NUL as
  // input.
  for (char c : "\xe2\x94"s) s_.input.push_back(c);
  EXPECT_FALSE(line->DataWaiting());  // half a character is no key yet
  for (char c : "\x80" "1"s) s_.input.push_back(c);
  EXPECT_TRUE(line->DataWaiting());
  // The two halves join up: e2 94 from before and 80 now make the horizontal line, 0xc4, and the
  // '1' behind it is a key of its own.
  EXPECT_EQ(line->Receive(), 0xc4);
  EXPECT_EQ(line->Receive(), '1');
  EXPECT_FALSE(line->DataWaiting());
  EXPECT_EQ(line->Receive(), -1);  // the line underneath has nothing

  line->SetSpeed(2400);
  EXPECT_EQ(s_.baud, 2400u);
  line->SetDtr(false);
  EXPECT_EQ(s_.dtrDrops, 1);
  line->Drain();
  EXPECT_EQ(s_.drains, 1);
  EXPECT_TRUE(line->CarrierDetect());
  s_.carrier = false;
  EXPECT_FALSE(line->CarrierDetect());
  EXPECT_EQ(line->WaitDescriptor(), -1);
  line->Release();
  EXPECT_TRUE(s_.released);
}

// Relies on VLTRN_CHARSET being unset at the start, which the fixture's destructor sees to after
// each test.
TEST_F(CharsetLine, ACp437LineIsTheLineItselfAndAnUnknownSettingOpensNone) {
  auto line = platform::OpenCallerLine(1);
  ASSERT_NE(line, nullptr);
  // With no translation 0x11 stays one byte; a UTF-8 line would send the three bytes of its glyph.
  line->Send("\xc4\x11");
  EXPECT_EQ(s_.sent, "\xc4\x11");
  setenv("VLTRN_CHARSET", "koi8", 1);
  std::string error;
  // The setting is read at each open, so the change made after the first line takes effect here.
  EXPECT_EQ(platform::OpenCallerLine(1, &error), nullptr);
  EXPECT_NE(error.find("VLTRN_CHARSET=koi8"), std::string::npos) << error;
}

}  // namespace
